/*
 * Registers the log, clock, engine and window for Lua. Each one gets a usertype and a global that
 * points at the engine's matching system. EngineSystem reads that system through a member pointer
 * and gives null when gEngine is null. Every global is read once, at registration, so the order of
 * registration against engine start-up decides whether the globals have instances.
 */
#include "scripting/bindings/enginebindings.h"

#include "engine/applicationsystem.h"
#include "engine/debugsystem.h"
#include "engine/engine.h"
#include "engine/timesystem.h"
#include "scripting/lua/luastate.h"

#include <string_view>

namespace Vessin {

namespace {

// The engine's systems, or null while there is no engine: the globals are then nil.
template <class System> System* EngineSystem(System* Engine::*system)
{
    // The member pointer picks the field. For example, &Engine::mTimeSystem yields
    // gEngine->mTimeSystem.
    return gEngine ? gEngine->*system : nullptr;
}

} // namespace

void RegisterLuaDebug(Lua::LuaState& lua)
{
    // The levels are cast to int, so the script table holds plain numbers equal to the C++ enum
    // values.
    lua.NewEnum("ELOG", {{"ERROR", static_cast<int>(ELOG::ERROR)},
                         {"WARNING", static_cast<int>(ELOG::WARNING)},
                         {"MESSAGE", static_cast<int>(ELOG::MESSAGE)}});
    // Log takes either text alone or a level and text. The lambdas forward to the matching
    // DebugSystem::Log.
    lua.NewUsertype<DebugSystem>(
        "Debug", "ClearLog", &DebugSystem::ClearLog, "Log",
        Lua::Overload(
            [](DebugSystem& debug, std::string_view text) { debug.Log(text); },
            [](DebugSystem& debug, ELOG level, std::string_view text) { debug.Log(level, text); }),
        Lua::Constructors<DebugSystem()>());
    lua.SetInstance("Debug", EngineSystem(&Engine::mDebugSystem));
}

void RegisterLuaTimeSystem(Lua::LuaState& lua)
{
    // Only the two clock getters are bound, and no constructor is listed, unlike Debug.
    lua.NewUsertype<TimeSystem>("TimeSystem", "GetDeltaTime", &TimeSystem::GetDeltaTime,
                                "GetTimeElapsed", &TimeSystem::GetTimeElapsed);
    lua.SetInstance("Time", EngineSystem(&Engine::mTimeSystem));
}

void RegisterLuaEngine(Lua::LuaState& lua)
{
    lua.NewUsertype<Engine>("Engine", "ExitGame", &Engine::ExitGame);
    // The global is gEngine itself and is null until the engine exists.
    lua.SetInstance("Engine", gEngine);
}

void RegisterLuaWindow(Lua::LuaState& lua)
{
    // width and height are bound as data members, next to the member functions.
    lua.NewUsertype<ApplicationSystem>(
        "Window", "ToggleFullScreen", &ApplicationSystem::ToggleFullScreen, "GetFullScreenStatus",
        &ApplicationSystem::GetFullScreenStatus, "width", &ApplicationSystem::width, "height",
        &ApplicationSystem::height, "SetFullScreen", &ApplicationSystem::SetFullScreen,
        "MaximizeWindow", &ApplicationSystem::MaximizeWindow, "MinimizeWindow",
        &ApplicationSystem::MinimizeWindow);
    lua.SetInstance("Window", EngineSystem(&Engine::mApplicationSystem));
}

} // namespace Vessin
