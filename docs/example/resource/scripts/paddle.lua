-- The paddle: the arrow keys move it, and every bounce of the ball on it counts.
local speed = 8
local bounces = 0
local score

function Start()
    score = Factory:FindGameObjectByName("Score"):GetComponentText()
    Console.WriteLine("[Paddle] Ready")
end

function Update(dt)
    local transform = gameObject:GetComponentTransform()
    if Input:KeyHeld(INPUT_KEY.KEY_LEFT) then
        transform:Translate(-speed * dt, 0, 0)
    end
    if Input:KeyHeld(INPUT_KEY.KEY_RIGHT) then
        transform:Translate(speed * dt, 0, 0)
    end
end

-- The physics calls this when the ball starts touching the paddle.
function onCollisionEnter2D(owner, dt, contact)
    bounces = bounces + 1
    Console.WriteLine("[Paddle] Bounce " .. bounces)
    score:SetText("Bounces: " .. bounces)
    Audio:PlaySound("bump")
    -- The further from the middle the ball lands, the more it goes sideways.
    local ball = Factory:GetGameObject(contact:GetOtherObjectID(owner:GetID()))
    local offset = ball.transform:GetPosition().x - owner.transform:GetPosition().x
    local body = ball:GetComponentRigidbody()
    body.velocity = Vector2D.new(offset * 3, body.velocity.y)
end
