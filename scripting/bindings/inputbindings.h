#pragma once

// Keys, gamepads and the input system for scripts.

namespace Vessin {

namespace Lua {
class LuaState;
}

// The read-only tables "INPUT_KEY" and "GAMEPAD".
void RegisterLuaInputEnums(Lua::LuaState& lua);
// The usertype "Gamepad".
void RegisterLuaGamepad(Lua::LuaState& lua);
// The usertype "InputSystem" and the global "Input".
void RegisterLuaInputSystem(Lua::LuaState& lua);

} // namespace Vessin
