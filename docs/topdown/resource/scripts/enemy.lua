-- An enemy's first script, which hosts its AI state machine (chase.lua, stunned.lua). Its speed
-- is the object's Tag: the inspector edits the Tag, and the scene or the prefab saves it.
Speed = 2

function Awake()
    Speed = tonumber(gameObject.tag) or Speed
end
