-- Stunned: hit by a bullet, the enemy stands still for a second, then chases again.
local left = 0

function Enter(enemy)
    left = 1
    enemy:GetComponentRigidbody().velocity = Vector2D.new(0, 0)
    Console.WriteLine("[Enemy] Stunned")
end

function Update(enemy, dt)
    left = left - dt
    if left <= 0 then
        AI_STATE_Change(enemy, "Chase")
    end
end
