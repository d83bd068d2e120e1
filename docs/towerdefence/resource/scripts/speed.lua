-- The speed button: a click switches the game between normal speed and twice as fast, and P
-- pauses and resumes it. The engine has no time scale: each script that moves or counts time
-- multiplies its dt by Speed.
local label
local paused = false

function Awake()
    _G.Speed = 1
end

function Start()
    label = Factory:FindGameObjectByName("Speed Label"):GetComponentText()
end

function OnMouseDown(button)
    _G.Speed = Speed == 1 and 2 or 1
    label:SetText("x" .. Speed)
end

-- Update does not run while paused, but PausedUpdate runs once per pass in any case: the key that
-- resumes is read here.
function PausedUpdate(dt)
    if Input:KeyTriggered(INPUT_KEY.KEY_P) then
        paused = not paused
        if paused then
            SceneManager:PauseScene()
        else
            SceneManager:UnpauseScene()
        end
    end
end
