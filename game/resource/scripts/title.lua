-- The title scene's greeting, and a sentry spawned from its prefab; after a while (long enough for
-- the guards to walk a leg and turn back) the game moves on to the physics scene.
local showSeconds = 8.0
local shownSeconds = 0
local leaving = false

function Start()
    Console.WriteLine("[Title] Welcome to Vessin")
    -- A second guard, made from a prefab: a copy runs its state machine as a placed one does.
    Factory:Instantiate("sentry", Vector3.new(-5, 3.2, 0.5), Quaternion.new())
end

function Update(dt)
    shownSeconds = shownSeconds + dt
    if shownSeconds >= showSeconds and not leaving then
        leaving = true
        Console.WriteLine("[Title] Moving on to the physics scene")
        SceneManager:ChangeScene("resource/scene/physics.scene")
    end
end
