-- The engine's AI state machine. The engine runs this file in the environment of an AI object's
-- first script, so each object gets a machine of its own and the functions below become globals
-- of that object's scripts.
--
-- A state is a Lua file run once, when it is added, in an environment of its own whose misses
-- read through to the object's script environment (gameObject, this, the engine API, and what the
-- object's script defines). A state file may define:
--   Enter(gameObject, previous)   the machine switched to this state (previous: a name or nil)
--   Update(gameObject, dt)        once per step while this state is current
--   Exit(gameObject, next)        the machine is leaving this state for the named one
-- The first state added is where the machine starts; it is entered on the first update.
-- Any script of the object, or a state, changes state with AI_STATE_Change(gameObject, name).
--
-- The engine passes its own copies of the base functions, so that what scripts do to the
-- globals cannot break the machine, and its own loadfile, which reads regular files only and
-- compiles them as text, as every script file is loaded.

local engine = ...
local error, getfenv, loadfile, rawget = engine.error, engine.getfenv, engine.loadfile, engine.rawget
local setfenv, setmetatable, tostring, type = engine.setfenv, engine.setmetatable, engine.tostring, engine.type

local host = getfenv(1)
local states = {}
local current = nil
local entered = false

local function RunState(name, path)
    local chunk, message = loadfile(path)
    if not chunk then
        error("AI state \"" .. name .. "\" cannot be loaded: " .. tostring(message), 0)
    end
    local environment = setmetatable({}, { __index = host })
    setfenv(chunk, environment)
    chunk()
    return environment
end

local function Call(state, hook, ...)
    local fn = rawget(state, hook)
    if type(fn) == "function" then
        fn(...)
    end
end

-- A later state of the same name replaces the earlier one.
function AI_STATE_Add(gameObject, name, path)
    states[name] = RunState(name, path)
    if current == nil then
        current = name
    end
end

-- Leaves the current state for the named one at once.
function AI_STATE_Change(gameObject, name)
    local nextState = states[name]
    if nextState == nil then
        error("AI state \"" .. tostring(name) .. "\" was never added", 2)
    end
    -- A state that was never entered is not left either.
    local previous = entered and current or nil
    if previous ~= nil then
        Call(states[previous], "Exit", gameObject, name)
    end
    current = name
    entered = true
    Call(nextState, "Enter", gameObject, previous)
end

function AI_STATE_Update(gameObject, dt)
    if current == nil then
        return
    end
    if not entered then
        entered = true
        Call(states[current], "Enter", gameObject, nil)
    end
    Call(states[current], "Update", gameObject, dt)
end

-- The name of the current state, or nil before the first state is added.
function AI_STATE_Current()
    return current
end
