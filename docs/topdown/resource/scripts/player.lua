-- The player: W, A, S, D or the arrow keys move it in eight directions, it turns to the pointer,
-- and holding the left mouse button fires at the pointer five times a second.
local speed = 4
local bulletSpeed = 10
local fireEvery = 0.2
local untilFire = 0

local function Held(key, other)
    return Input:KeyHeld(key) or Input:KeyHeld(other)
end

function Update(dt)
    local move = Vector2D.new(0, 0)
    if Held(INPUT_KEY.KEY_A, INPUT_KEY.KEY_LEFT) then move.x = move.x - 1 end
    if Held(INPUT_KEY.KEY_D, INPUT_KEY.KEY_RIGHT) then move.x = move.x + 1 end
    if Held(INPUT_KEY.KEY_S, INPUT_KEY.KEY_DOWN) then move.y = move.y - 1 end
    if Held(INPUT_KEY.KEY_W, INPUT_KEY.KEY_UP) then move.y = move.y + 1 end
    -- Normalised, so that a diagonal is no faster than a straight line.
    gameObject:GetComponentRigidbody().velocity = move:GetNormalized() * speed

    local at = gameObject.transform:GetPosition()
    local aim = (Pointer.World() - at):GetNormalized()
    if aim:GetLength() == 0 then
        return -- the pointer is on the player: no direction to aim in
    end
    gameObject.transform:SetForwardVector2D(aim)
    untilFire = untilFire - dt
    if Input:KeyHeld(INPUT_KEY.MOUSE_LBUTTON) and untilFire <= 0 then
        untilFire = fireEvery
        local from = at + aim * 0.5
        local id = Factory:Instantiate("bullet", Vector3.new(from.x, from.y, 0), Quaternion.new())
        if id ~= -1 then
            Factory:GetGameObject(id):GetComponentRigidbody().velocity = aim * bulletSpeed
            Factory:RemoveGameObjectTimed(2, id)
        end
    end
end
