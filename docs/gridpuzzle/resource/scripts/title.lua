-- The title, on the play button: Left and Right choose a level, up to the first one not solved
-- yet; Return or a click on the button plays it. The puzzle scene learns which level from _G,
-- whose values outlive a scene change.
local Progress = require("resource.scripts.progress")

local chosen = 1
local newest = 1 -- the highest level that may be chosen
local label

-- Canvas units the pen moves on after each character from 32 (space) to 126 (~) at "mfSize" 1,
-- in the engine's font; letters are set side by side with no kerning.
local advances = {
    15, 19, 22, 40, 31, 46, 37, 13, 19, 19, 24, 40, 15, 17, 15, 16, -- space to /
    31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 16, 16, 40, 40, 40, 25, -- 0 to ?
    48, 33, 33, 34, 37, 30, 28, 37, 36, 14, 14, 31, 27, 41, 36, 38, -- @ to O
    29, 38, 33, 30, 29, 35, 33, 47, 33, 29, 33, 19, 16, 19, 40, 24, -- P to _
    24, 29, 30, 26, 30, 30, 17, 30, 30, 13, 13, 28, 13, 47, 30, 29, -- ` to o
    30, 30, 20, 25, 19, 30, 28, 39, 28, 28, 25, 31, 16, 31, 40,     -- p to ~
}
local capitalHeight = 35 -- how far a capital letter rises above the baseline at "mfSize" 1
local labelSize = 0.6    -- the label's "mfSize" in the scene: scripts cannot read it

local function TextWidth(text, size)
    local width = 0
    for i = 1, #text do
        width = width + (advances[text:byte(i) - 31] or 0)
    end
    return width * size
end

-- Writes the label and centres it on the button: the button's position counts from the middle
-- of the canvas, the text's baseline from its bottom-left corner.
local function ShowChoice()
    local text = "Level " .. chosen
    label:SetText(text)
    local button = gameObject.transform:GetPosition()
    local labelObject = Factory:FindGameObjectByName("Label")
    labelObject.transform.localPosition =
        Vector3.new(640 + button.x - TextWidth(text, labelSize) / 2,
                    360 + button.y - capitalHeight * labelSize / 2, 0)
    Console.WriteLine("[Title] " .. text)
end

local function Play()
    _G.Level = chosen
    SceneManager:ChangeScene("resource/scene/puzzle.scene")
end

function Start()
    label = Factory:FindGameObjectByName("Label"):GetComponentText()
    newest = math.max(math.min(Progress.Solved() + 1, Progress.LevelCount()), 1)
    chosen = newest
    ShowChoice()
end

function Update(dt)
    if Input:KeyTriggered(INPUT_KEY.KEY_LEFT) and chosen > 1 then
        chosen = chosen - 1
        ShowChoice()
    end
    if Input:KeyTriggered(INPUT_KEY.KEY_RIGHT) and chosen < newest then
        chosen = chosen + 1
        ShowChoice()
    end
    if Input:KeyTriggered(INPUT_KEY.KEY_RETURN) then
        Play()
    end
end

function OnMouseUp(button)
    Play()
end
