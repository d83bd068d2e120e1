#pragma once

// The AI components for scripts.

namespace Vessin {

namespace Lua {
class LuaState;
}

// The usertype "AINavigation".
void RegisterLuaAINavigation(Lua::LuaState& lua);

} // namespace Vessin
