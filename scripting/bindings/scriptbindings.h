#pragma once

// The script system's own tables and the script component for scripts.

namespace Vessin {

namespace Lua {
class LuaState;
}

// The table "Console" with its function "WriteLine".
void RegisterLuaConsole(Lua::LuaState& lua);
// The read-only table "Math": its values and functions answer reads, every write is an error.
void RegisterLuaMath(Lua::LuaState& lua);
// The usertype "Script".
void RegisterLuaScript(Lua::LuaState& lua);

} // namespace Vessin
