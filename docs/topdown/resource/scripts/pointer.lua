-- Where the mouse pointer is. Scripts get no pointer position, only the mouse hooks of UI objects,
-- so invisible UI strips (strip.prefab) cover the 1280 x 720 canvas: a column strip under the
-- pointer tells its x, a row strip its y. Pointer.World() turns that into world units.
local size = 40 -- canvas units per strip: the pointer is known to within this

_G.Pointer = { x = 0, y = 0 } -- on the canvas: (0, 0) is its middle, y points up

local function Strip(x, y, width, height)
    local id = Factory:Instantiate("strip", Vector3.new(x, y, 0), Quaternion.new())
    Factory:GetGameObject(id).transform.localScale = Vector3.new(width, height, 1)
end

function Start()
    for x = -640 + size / 2, 640, size do
        Strip(x, 0, size, 720)
    end
    for y = -360 + size / 2, 360, size do
        Strip(0, y, 1280, size)
    end
end

-- The canvas covers the camera's view: its 1280 x 720 units are the camera's width and height
-- in world units, around the camera's position.
function Pointer.World()
    local cameraObject = Factory:FindGameObjectByName("Main Camera")
    local camera = cameraObject:GetComponentCamera()
    local at = cameraObject.transform:GetPosition()
    return Vector2D.new(at.x + Pointer.x * camera.mWidth / 1280,
                        at.y + Pointer.y * camera.mHeight / 720)
end
