-- The tower: every half second of game time it hurts the nearest enemy in range by its level,
-- which its popup raises.
local range = 3
local every = 0.5
local untilShot = 0

Level = 1

function Update(dt)
    untilShot = untilShot - dt * Speed
    if untilShot > 0 then
        return
    end
    local at = gameObject.transform:GetPosition()
    local nearest, nearestDistance = nil, range
    for id in pairs(Enemies) do
        local distance = Factory:GetGameObject(id).transform:GetPosition():GetDistanceFrom(at)
        if distance <= nearestDistance then
            nearest, nearestDistance = id, distance
        end
    end
    if nearest then
        untilShot = every
        Factory:GetGameObject(nearest):GetComponentScript():GetEnvironment().Hurt(Level)
    end
end
