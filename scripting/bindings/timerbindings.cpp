/*
 * Registers timers for scripts: the Lerp_Timer template once for each value type, float and
 * Math::Vector2D, plus the plain Timer. Every type exposes the same start, stop, reset, update and
 * query style of methods. Each type can be constructed with no arguments or with the listed
 * arguments.
 */
#include "scripting/bindings/timerbindings.h"

#include "engine/lerp_timer.h"
#include "engine/math/vector2d.h"
#include "engine/timer.h"
#include "scripting/lua/luastate.h"

namespace Vessin {

namespace {

// One usertype per value type of the lerp timer.
template <typename V> void RegisterLuaLerpTimer(Lua::LuaState& lua, const char* name)
{
    using T = Lerp_Timer<V>;
    // A lerp timer is built either from two values and a float or with no arguments.
    lua.NewUsertype<T>(name, "Start", &T::Start, "Stop", &T::Stop, "Reset", &T::Reset, "Update",
                       &T::Update, "GetSpeed", &T::GetSpeed, "SetSpeed", &T::SetSpeed, "GetValue",
                       &T::GetValue, "SetValue", &T::SetValue, "GetEnd", &T::GetEnd, "SetEnd",
                       &T::SetEnd, "Done", &T::Done, "Running", &T::Running,
                       Lua::Constructors<T(const V&, const V&, float), T()>());
}

} // namespace

void RegisterLuaTimers(Lua::LuaState& lua)
{
    RegisterLuaLerpTimer<float>(lua, "Lerp_Timer");
    RegisterLuaLerpTimer<Math::Vector2D>(lua, "Lerp_Timer_Vector2D");
    // Timer::Reset has two C++ overloads, so each one is picked by signature with Lua::Resolve.
    // Lua::Overload then chooses between them at call time: Reset() with no argument, or
    // Reset(float) with one number.
    lua.NewUsertype<Timer>("Timer", "Start", &Timer::Start, "Stop", &Timer::Stop, "Reset",
                           Lua::Overload(Lua::Resolve<void()>(&Timer::Reset),
                                         Lua::Resolve<void(float)>(&Timer::Reset)),
                           "Update", &Timer::Update, "GetCurrTime", &Timer::GetCurrTime,
                           "GetDuration", &Timer::GetDuration, "GetTimeLeft", &Timer::GetTimeLeft,
                           "Done", &Timer::Done, "Running", &Timer::Running,
                           Lua::Constructors<Timer(float), Timer()>());
}

} // namespace Vessin
