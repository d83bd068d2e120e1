#include "scripting/lua/quitguard.h"

#include "platform/quitwatchdog.h"

#include <luajit.h>

#include <chrono>
#include <utility>

namespace Vessin::Lua {

namespace {

using Clock = std::chrono::steady_clock;

// The tick: a check in every trace (line mode), every 100 ms of the process's CPU time.
constexpr const char* kProfileMode = "li100";

struct GuardState {
    lua_State* state = nullptr;
    QuitGuard::Probe probe = nullptr;
    // A quit is pending: its name, and when the guard first saw it.
    bool pending = false;
    std::string quitName;
    Clock::time_point quitSeenAt;
    bool compilerStopped = false;
    // The outermost call running now was ended: every instruction raises.
    bool raising = false;
    // A call was ended since the quit.
    bool ended = false;
    int depth = 0;
    // No look since the last call from the engine began or ended. A tick that came while the
    // engine ran its own code is served at the next call's first instruction: that look must not
    // end a call that has hardly begun.
    bool fresh = true;
};

GuardState gGuard;

// The registry holds the exempt function under this address: no script can reach it.
char gExemptKey;

bool InExemptFunction(lua_State* L, lua_Debug* ar)
{
    if (lua_getinfo(L, "f", ar) == 0)
        return false;
    lua_pushlightuserdata(L, &gExemptKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool exempt = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return exempt;
}

void OnCount(lua_State* L, lua_Debug* ar)
{
    if (!gGuard.pending)
        return;
    if (!gGuard.compilerStopped) {
        gGuard.compilerStopped = true;
        luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    }
    if (!gGuard.raising) {
        const bool firstLook = std::exchange(gGuard.fresh, false);
        // The grace runs from the quit, not from each call, so many calls cannot add theirs up.
        if (firstLook ||
            Clock::now() - gGuard.quitSeenAt <
                std::chrono::duration<double>(QuitGuard::kGraceSeconds) ||
            InExemptFunction(L, ar)) {
            lua_sethook(L, OnCount, LUA_MASKCOUNT, QuitGuard::kInstructions);
            return;
        }
        gGuard.raising = true;
        lua_sethook(L, OnCount, LUA_MASKCOUNT, 1);
    }
    if (InExemptFunction(L, ar))
        return;
    gGuard.ended = true;
    luaL_where(L, 0);
    lua_pushfstring(L, "the engine is quitting (%s); the script was still running and was ended",
                    gGuard.quitName.c_str());
    lua_concat(L, 2);
    lua_error(L);
}

// Runs in the VM between two instructions, on the engine's thread.
void OnTick(void*, lua_State* L, int, int)
{
    // Where the scripts are, for the line of a quit that nothing else answers.
    std::size_t length = 0;
    const char* where = luaJIT_profile_dumpstack(L, "pl", 1, &length);
    if (length > 0)
        QuitWatchdog::SetDetail(("last seen in " + std::string(where, length)).c_str());
    if (!gGuard.pending) {
        std::string name = gGuard.probe ? gGuard.probe() : std::string();
        if (name.empty())
            return;
        gGuard.pending = true;
        gGuard.quitName = std::move(name);
        gGuard.quitSeenAt = Clock::now();
    }
    // The count hook looks at the very next instruction.
    lua_sethook(L, OnCount, LUA_MASKCOUNT, 1);
}

} // namespace

void QuitGuard::Install(lua_State* L, Probe probe)
{
    gGuard = GuardState{};
    gGuard.state = L;
    gGuard.probe = probe;
    lua_sethook(L, OnCount, LUA_MASKCOUNT, kInstructions);
    luaJIT_profile_start(L, kProfileMode, OnTick, nullptr);
}

void QuitGuard::Exempt(lua_State* L)
{
    lua_pushlightuserdata(L, &gExemptKey);
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void QuitGuard::Remove(lua_State* L)
{
    if (gGuard.state != L)
        return;
    luaJIT_profile_stop(L);
    lua_sethook(L, nullptr, 0, 0);
    if (gGuard.compilerStopped)
        luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_ON);
    gGuard = GuardState{};
}

bool QuitGuard::Ended()
{
    return gGuard.ended;
}

QuitGuard::Entry::Entry()
{
    QuitWatchdog::BeginCall();
    if (gGuard.depth++ == 0)
        gGuard.fresh = true;
}

QuitGuard::Entry::~Entry()
{
    QuitWatchdog::EndCall();
    if (--gGuard.depth != 0)
        return;
    gGuard.fresh = true;
    if (gGuard.raising) {
        gGuard.raising = false;
        lua_sethook(gGuard.state, OnCount, LUA_MASKCOUNT, kInstructions);
    }
}

} // namespace Vessin::Lua
