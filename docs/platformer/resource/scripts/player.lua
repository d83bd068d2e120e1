-- The player: the arrow keys run, Space jumps while standing on something; it faces the way it
-- runs and rides the moving platform.
local runSpeed = 4
local jumpSpeed = 7

local onFloor = false                    -- a floor touched in this pass's physics steps
local standing = false                   -- what every Update of the pass goes by
local floorVelocity = Vector2D.new(0, 0) -- the floor's own velocity

-- The contact normal points from object a to object b; this turns it to point away from owner.
local function NormalFrom(owner, contact)
    local normal = Vector2D.new(contact.normal)
    if contact.a ~= owner:GetID() then
        normal = -normal
    end
    return normal
end

function onCollisionStay2D(owner, dt, contact)
    -- A floor lies below: the normal points down. A wall's points sideways, a ceiling's up.
    if NormalFrom(owner, contact).y > -0.7 then
        return
    end
    local other = Factory:GetGameObject(contact:GetOtherObjectID(owner:GetID()))
    local floor = other:GetComponentRigidbody()
    -- A trigger (a coin) blocks nothing, though its contact comes here too.
    if floor.mCollisionMode == PhysicsCollisionMode.TRIGGER then
        return
    end
    onFloor = true
    floorVelocity = floor.velocity -- a live reference: it follows the platform when it turns
end

-- Once per pass, after all of the pass's physics steps and before its first Update.
function PausedUpdate(dt)
    standing = onFloor
    onFloor = false
end

function Update(dt)
    local body = gameObject:GetComponentRigidbody()
    local direction = 0
    if Input:KeyHeld(INPUT_KEY.KEY_LEFT) then
        direction = direction - 1
    end
    if Input:KeyHeld(INPUT_KEY.KEY_RIGHT) then
        direction = direction + 1
    end
    -- Setting the velocity replaces what the platform gave: add the floor's own.
    body.velocity.x = direction * runSpeed
    if standing then
        body.velocity.x = body.velocity.x + floorVelocity.x
    end
    if standing and Input:KeyTriggered(INPUT_KEY.KEY_SPACE) then
        body.velocity.y = jumpSpeed
        standing = false
    end
    -- A negative x scale mirrors the sprite; the collider keeps its place and size.
    if direction ~= 0 then
        local scale = gameObject.transform.localScale
        scale.x = math.abs(scale.x) * direction
    end
end
