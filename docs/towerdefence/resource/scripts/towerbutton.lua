-- The tower's button: world objects get no mouse hooks, so an invisible UI rectangle is laid over
-- the tower, placed from its world position and size. A click opens the tower's popup.
local UI = require("resource.scripts.ui")

function Start()
    local tower = Factory:FindGameObjectByName("Tower").transform
    local at = tower:GetPosition()
    local x, y = UI.ToCanvas(at.x, at.y)
    local right, top = UI.ToCanvas(at.x + tower.localScale.x / 2, at.y + tower.localScale.y / 2)
    gameObject.transform.localPosition = Vector3.new(x, y, 0)
    gameObject.transform.localScale = Vector3.new(2 * (right - x), 2 * (top - y), 1)
end

function OnMouseDown(button)
    Popup.Open()
end
