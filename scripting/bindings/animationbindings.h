#pragma once

// Sprite animation for scripts.

namespace Vessin {

namespace Lua {
class LuaState;
}

// The usertype "AnimData".
void RegisterLuaAnimData(Lua::LuaState& lua);

} // namespace Vessin
