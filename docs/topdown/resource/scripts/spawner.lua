-- Spawns an enemy from enemy.prefab every two seconds at a corner of the arena, up to five.
-- Factory cannot list or count objects, so the spawner keeps the ids of what it made.
local every = 2
local most = 5
local corners = { { -7, 3.5 }, { 5.5, -3.5 }, { -7, -3.5 }, { 5.5, 3.5 } }
local untilNext = 0

Enemies = {} -- the ids of the enemies, in the order they came

function Update(dt)
    untilNext = untilNext - dt
    if untilNext > 0 or #Enemies >= most then
        return
    end
    untilNext = every
    local corner = corners[#Enemies % #corners + 1]
    local id = Factory:Instantiate("enemy", Vector3.new(corner[1], corner[2], 0), Quaternion.new())
    if id ~= -1 then
        table.insert(Enemies, id)
        Console.WriteLine("[Spawner] Enemy " .. #Enemies)
    end
end
