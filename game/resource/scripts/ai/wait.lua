-- Rests a moment, then goes back on patrol.
local remaining = 0

function Enter(gameObject)
    remaining = RestSeconds
end

function Update(gameObject, dt)
    remaining = remaining - dt
    if remaining <= 0 then
        AI_STATE_Change(gameObject, "Patrol")
    end
end
