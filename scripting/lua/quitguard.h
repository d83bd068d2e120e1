#pragma once
#include <lua.hpp>

#include <string>

namespace Vessin::Lua {

// Ends Lua code that goes on running after the engine was asked to quit, so that a script in an
// endless loop cannot keep a quit from being answered. Until a quit is pending it does nothing
// but an instruction-count hook that returns at once.
//
// How a quit reaches running code: the probe (which may pump the window system) is asked from the
// VM at a steady tick of the process's CPU time; compiled code, which calls no hooks, leaves its
// traces at those ticks (LuaJIT's profiler, in line mode, puts a check in every trace). Once a
// quit is pending the compiler is switched off, so that the count hook sees all code, and the
// outermost call from the engine that is still running kGraceSeconds after the guard first saw
// the quit is ended with an error naming the quit; so is any call still running later. The first
// look after a call from the engine began never ends it: a tick may wait for the next call's first
// instruction, and a call that has hardly begun is not the one that keeps the quit. Every
// instruction of an ended call raises the error again, so that a pcall in the script cannot
// swallow it; the engine's own exempt function (the sweep's loop, which catches each hook's
// failure for its component) is left to hand back. The ticks also note where the scripts are,
// for the watchdog's line.
class QuitGuard {
public:
    // The name of the pending quit ("SIGTERM", "the window was closed", ...); empty while none.
    using Probe = std::string (*)();

    static constexpr double kGraceSeconds = 0.5;
    // Instructions between two looks of the count hook at the pending quit.
    static constexpr int kInstructions = 1000;

    // On the engine's state, once its libraries are open.
    static void Install(lua_State* L, Probe probe);
    // Pops the function at the top of the stack: the engine's own, never ended. It is kept where
    // only the engine reaches it, so no script can pass for it.
    static void Exempt(lua_State* L);
    // Stops the tick and the hook and switches the compiler back on if the guard had stopped it.
    static void Remove(lua_State* L);
    // Whether a call was ended since the quit: the engine then calls no further hooks in the step.
    static bool Ended();

    // Brackets each call the engine makes into Lua: the outermost one's end is where a call that
    // was ended hands back. The watchdog is told of each, as what it may end.
    class Entry {
    public:
        Entry();
        ~Entry();
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
    };
};

} // namespace Vessin::Lua
