-- An enemy: walks the route W1 .. Wn at its speed times the game's. Its children come with it
-- from the prefab: its body, which turns the way it walks, and its health bar, which stays level
-- because the enemy itself never turns.
local speed = 1.5
local maxHealth = 3
local health = maxHealth
local target = 2 -- it starts on W1
local body, bar

-- Turns the body (not the enemy, whose children would all turn with it) toward the direction.
local function Face(direction)
    body.transform.localRotation = Quaternion.Euler(0, 0, direction:GetCounterClockwiseAngleDeg())
end

function Start()
    body = gameObject:FindChild("Body")
    bar = gameObject:FindChild("Health")
    Face(Route[2] - Route[1])
end

-- Removes the enemy and, with it, its children.
local function Leave(line)
    Enemies[gameObject:GetID()] = nil
    Factory:RemoveGameObject(gameObject:GetID())
    Console.WriteLine(line)
end

-- Called by the tower.
function Hurt(damage)
    health = health - damage
    bar.transform.localScale.x = 0.8 * math.max(health, 0) / maxHealth
    if health <= 0 then
        Leave("[Enemy] Destroyed")
    end
end

function Update(dt)
    local goal = Route[target]
    gameObject.transform:MoveTowards(goal, speed * dt * Speed)
    local at = gameObject.transform:GetPosition()
    if at:GetDistanceFrom(goal) > 0.001 then
        return
    end
    if target == #Route then
        Leave("[Enemy] Escaped")
        return
    end
    target = target + 1
    Face(Route[target] - at)
end
