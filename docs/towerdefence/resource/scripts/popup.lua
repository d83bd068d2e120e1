-- The tower's popup, a panel and its text: hidden at the start, shown by the tower's button. A
-- click on the panel upgrades the tower and hides the popup again.
local UI = require("resource.scripts.ui")
local tower, text

local function Show(shown)
    UI.SetShown(gameObject, shown)
    UI.SetShown(text, shown)
end

_G.Popup = {}

function Popup.Open()
    text:GetComponentText():SetText("Upgrade to level " .. tower.Level + 1)
    Show(true)
end

function Start()
    tower = Factory:FindGameObjectByName("Tower"):GetComponentScript():GetEnvironment()
    text = Factory:FindGameObjectByName("Popup Text")
    Show(false)
end

function OnMouseDown(panel)
    tower.Level = tower.Level + 1
    Console.WriteLine("[Tower] Level " .. tower.Level)
    Show(false)
end
