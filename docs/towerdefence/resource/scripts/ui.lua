-- What the HUD and the popups share, through require: a world point's place on the UI canvas,
-- and showing or hiding UI objects.
local UI = {}

-- The canvas point over a world point. UI sprites count from the middle of the 1280 x 720 canvas
-- (a UI text from its bottom-left corner: add 640 and 360), and the canvas covers the camera's
-- view, its width and height in world units around its position.
function UI.ToCanvas(x, y)
    local cameraObject = Factory:FindGameObjectByName("Main Camera")
    local camera = cameraObject:GetComponentCamera()
    local at = cameraObject.transform:GetPosition()
    return (x - at.x) * 1280 / camera.mWidth, (y - at.y) * 720 / camera.mHeight
end

-- Nothing switches an object off ("Enabled" does not, and a sprite made clear still takes
-- clicks), so a hidden UI object is moved far above the canvas, where it is not drawn and the
-- pointer never reaches it; showing it moves it back.
local away = 10000

function UI.SetShown(object, shown)
    local at = object.transform.localPosition
    if (at.y < away / 2) ~= shown then
        at.y = at.y + (shown and -away or away)
    end
end

return UI
