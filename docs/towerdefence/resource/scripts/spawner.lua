-- Reads the route from the object "Path" and sends a wave of enemies from enemy.prefab down it,
-- one every second of game time.
local every = 1
local waveSize = 5
local sent = 0
local untilNext = 0

_G.Enemies = {} -- the ids of the enemies on the way, as keys; the tower reads it

-- The waypoints W1 .. Wn of the object "Path", whose Tag holds n: a script cannot count a
-- component's waypoints, and GetWaypoint of a missing name adds one, with two console lines.
local function ReadRoute()
    local path = Factory:FindGameObjectByName("Path")
    local waypoints = path:GetComponentAINavigation()
    local route = {}
    for i = 1, tonumber(path.tag) do
        route[i] = waypoints:GetWaypoint("W" .. i)
    end
    return route
end

function Start()
    _G.Route = ReadRoute()
end

function Update(dt)
    untilNext = untilNext - dt * Speed
    if sent == waveSize or untilNext > 0 then
        return
    end
    untilNext = every
    local id = Factory:Instantiate("enemy", Vector3.new(Route[1].x, Route[1].y, 0), Quaternion.new())
    if id == -1 then
        -- The scene is full (the engine printed which store) or the prefab is missing: end the
        -- wave, rather than print that line again every second.
        sent = waveSize
        Console.WriteLine("[Spawner] Wave cut short")
        return
    end
    sent = sent + 1
    Enemies[id] = true
    Console.WriteLine("[Spawner] Enemy " .. sent)
end
