-- The start scene's logo: it fades in, stays a moment, and the game moves on to the title.
-- Return, Space, Escape or the first pad's A or Start skips the wait.
local fadeSeconds = 1.5
local showSeconds = 3.0
local shownSeconds = 0
local lastReported = -1
local leaving = false
local pad

local function SkipPressed()
    for _, key in ipairs({INPUT_KEY.KEY_RETURN, INPUT_KEY.KEY_SPACE, INPUT_KEY.KEY_ESCAPE}) do
        if Input:KeyTriggered(key) then
            return true
        end
    end
    return pad:isButtonTriggered(GAMEPAD.A) or pad:isButtonTriggered(GAMEPAD.START)
end

local function MoveOn()
    leaving = true
    Console.WriteLine("[Logo] Moving on to the title")
    SceneManager:ChangeScene("resource/scene/title.scene")
end

function Start()
    -- The pad slot stays the same object, so it is fetched once.
    pad = Input:GetGamepad(0)
    Console.WriteLine("[Logo] Fading in")
    Audio:PlayBGM("logo_theme")
end

function Update(dt)
    if leaving then
        return
    end
    if SkipPressed() then
        Console.WriteLine("[Logo] Skipped")
        MoveOn()
        return
    end
    shownSeconds = shownSeconds + dt
    local percent = math.floor(Math.Clamp01(shownSeconds / fadeSeconds) * 100)
    -- Progress in quarters, so the console shows the loop running without flooding.
    local quarter = percent - percent % 25
    if quarter ~= lastReported then
        lastReported = quarter
        Console.WriteLine("[Logo] Faded in " .. quarter .. "%")
    end
    if shownSeconds >= showSeconds then
        MoveOn()
    end
end
