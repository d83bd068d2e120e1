-- A bullet: a trigger, so it pushes nothing. It stuns the enemy it hits and stops at a wall.
local spent = false

function onTriggerEnter2D(owner, dt, contact)
    local other = Factory:GetGameObject(contact:GetOtherObjectID(owner:GetID()))
    if spent or (other.name ~= "enemy" and other.name ~= "Wall") then
        return
    end
    spent = true
    if other.name == "enemy" then
        -- The machine's functions live in the environment of the enemy's first script.
        local enemy = other:GetComponentScript():GetEnvironment()
        enemy.AI_STATE_Change(other, "Stunned")
    end
    Factory:RemoveGameObjectTimed(0, owner:GetID())
end
