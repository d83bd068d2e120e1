-- The physics scene's floor: every body that lands on it bumps.
function Start()
    Console.WriteLine("[Physics] Bodies falling")
end

function onCollisionEnter2D(owner, dt, manifold)
    Console.WriteLine("[Physics] Bump: objects " .. manifold.a .. " and " .. manifold.b)
    Audio:PlaySound("bump")
end
