#pragma once

// Timers for scripts.

namespace Vessin {

namespace Lua {
class LuaState;
}

// The usertypes "Lerp_Timer", "Lerp_Timer_Vector2D" and "Timer".
void RegisterLuaTimers(Lua::LuaState& lua);

} // namespace Vessin
