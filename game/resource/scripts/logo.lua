-- The start scene's logo: it fades in, stays a moment, and the game moves on to the title.
local fadeSeconds = 1.5
local showSeconds = 3.0
local shownSeconds = 0
local lastReported = -1
local leaving = false

function Start()
    Console.WriteLine("[Logo] Fading in")
    Audio:PlayBGM("logo_theme")
end

function Update(dt)
    shownSeconds = shownSeconds + dt
    local percent = math.floor(Math.Clamp01(shownSeconds / fadeSeconds) * 100)
    -- Progress in quarters, so the console shows the loop running without flooding.
    local quarter = percent - percent % 25
    if quarter ~= lastReported then
        lastReported = quarter
        Console.WriteLine("[Logo] Faded in " .. quarter .. "%")
    end
    if shownSeconds >= showSeconds and not leaving then
        leaving = true
        Console.WriteLine("[Logo] Moving on to the title")
        SceneManager:ChangeScene("resource/scene/title.scene")
    end
end
