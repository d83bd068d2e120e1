-- The title scene's greeting; after a while (long enough for the guard to walk a leg and turn back)
-- the game moves on to the physics scene.
local showSeconds = 8.0
local shownSeconds = 0
local leaving = false

function Start()
    Console.WriteLine("[Title] Welcome to Vessin")
end

function Update(dt)
    shownSeconds = shownSeconds + dt
    if shownSeconds >= showSeconds and not leaving then
        leaving = true
        Console.WriteLine("[Title] Moving on to the physics scene")
        SceneManager:ChangeScene("resource/scene/physics.scene")
    end
end
