-- A moving platform: a kinematic body that its velocity carries; it turns back at either end.
local left, right = -4, 4

function Update(dt)
    local body = gameObject:GetComponentRigidbody()
    local x = gameObject.transform:GetPosition().x
    if (x <= left and body.velocity.x < 0) or (x >= right and body.velocity.x > 0) then
        body.velocity.x = -body.velocity.x
    end
end
