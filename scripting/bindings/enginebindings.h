#pragma once

// The engine, its window, its clock and the script log for scripts.

namespace Vessin {

namespace Lua {
class LuaState;
}

// The read-only table "ELOG", the usertype "Debug" and the global "Debug".
void RegisterLuaDebug(Lua::LuaState& lua);
// The usertype "TimeSystem" and the global "Time".
void RegisterLuaTimeSystem(Lua::LuaState& lua);
// The usertype "Engine" and the global "Engine".
void RegisterLuaEngine(Lua::LuaState& lua);
// The usertype "Window" and the global "Window".
void RegisterLuaWindow(Lua::LuaState& lua);

} // namespace Vessin
