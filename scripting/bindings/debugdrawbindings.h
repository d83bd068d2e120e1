#pragma once

// Debug drawing for scripts.

namespace Vessin {

namespace Lua {
class LuaState;
}

// The usertype "DebugRenderer" and the global "DebugRenderer".
void RegisterLuaDebugRenderer(Lua::LuaState& lua);

} // namespace Vessin
