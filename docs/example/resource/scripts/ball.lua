-- The ball: when it falls past the paddle or leaves the screen, it starts again from the top.
function Start()
    Console.WriteLine("[Ball] Dropped")
end

function Update(dt)
    local transform = gameObject:GetComponentTransform()
    local position = transform:GetPosition()
    if position.y < -6 or math.abs(position.x) > 9 then
        transform.localPosition = Vector3.new(0, 2.5, 0)
        gameObject:GetComponentRigidbody().velocity = Vector2D.new(0, 0)
        Console.WriteLine("[Ball] Lost")
    end
end
