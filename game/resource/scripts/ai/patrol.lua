-- Walks toward the next waypoint of the route; on arrival the guard rests.
local leg = 0
local target = nil

function Enter(gameObject)
    leg = leg % #PatrolRoute + 1
    target = PatrolRoute[leg]
    Console.WriteLine("[Patrol] Heading for " .. target)
end

function Update(gameObject, dt)
    local transform = gameObject:GetComponentTransform()
    local goal = gameObject:GetComponentAINavigation():GetWaypoint(target)
    local position = transform:GetPosition()
    local dx, dy = goal.x - position.x, goal.y - position.y
    local distance = math.sqrt(dx * dx + dy * dy)
    local step = PatrolSpeed * dt
    if distance <= step then
        transform:Translate(dx, dy, 0)
        Console.WriteLine("[Patrol] Reached " .. target)
        AI_STATE_Change(gameObject, "Wait")
        return
    end
    transform:Translate(dx / distance * step, dy / distance * step, 0)
end
