-- Chase: head for the player. Their collision filters let the two pass through each other, so the
-- enemy never pushes the player; a script that needs to know whether they touch measures the
-- distance between them.
function Update(enemy, dt)
    local player = Factory:FindGameObjectByName("Player")
    local toPlayer = player.transform:GetPosition() - enemy.transform:GetPosition()
    enemy:GetComponentRigidbody().velocity = toPlayer:GetNormalized() * Speed
end
