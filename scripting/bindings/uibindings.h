#pragma once

// UI text for scripts.

namespace Vessin {

namespace Lua {
class LuaState;
}

// The usertype "UIText".
void RegisterLuaUIText(Lua::LuaState& lua);

} // namespace Vessin
