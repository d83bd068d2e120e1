#include "scripting/lua/quitguard.h"

#include <luajit.h>

#include <chrono>
#include <cstring>

namespace Vessin::Lua {

namespace {

using Clock = std::chrono::steady_clock;

// The tick: a check in every trace (line mode), every 100 ms of the process's CPU time.
constexpr const char* kProfileMode = "li100";

struct GuardState {
    lua_State* state = nullptr;
    QuitGuard::Probe probe = nullptr;
    std::string exemptChunk;
    // A quit is pending; its name.
    bool pending = false;
    std::string quitName;
    bool compilerStopped = false;
    // The outermost call running now was seen by the hook after the quit, since then.
    bool callNoticed = false;
    Clock::time_point callNoticedAt;
    // The outermost call running now was ended: every instruction raises.
    bool raising = false;
    int depth = 0;
};

GuardState gGuard;

bool InExemptChunk(lua_State* L, lua_Debug* ar)
{
    return lua_getinfo(L, "S", ar) != 0 && gGuard.exemptChunk == ar->source;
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
        const Clock::time_point now = Clock::now();
        if (!gGuard.callNoticed) {
            gGuard.callNoticed = true;
            gGuard.callNoticedAt = now;
        }
        if (now - gGuard.callNoticedAt <
            std::chrono::duration<double>(QuitGuard::kGraceSeconds)) {
            lua_sethook(L, OnCount, LUA_MASKCOUNT, QuitGuard::kInstructions);
            return;
        }
        gGuard.raising = true;
        lua_sethook(L, OnCount, LUA_MASKCOUNT, 1);
    }
    if (InExemptChunk(L, ar))
        return;
    luaL_where(L, 0);
    lua_pushfstring(L, "the engine is quitting (%s); the script was still running and was ended",
                    gGuard.quitName.c_str());
    lua_concat(L, 2);
    lua_error(L);
}

// Runs in the VM between two instructions, on the engine's thread.
void OnTick(void*, lua_State* L, int, int)
{
    if (!gGuard.pending) {
        std::string name = gGuard.probe ? gGuard.probe() : std::string();
        if (name.empty())
            return;
        gGuard.pending = true;
        gGuard.quitName = std::move(name);
    }
    // The count hook looks at the very next instruction.
    lua_sethook(L, OnCount, LUA_MASKCOUNT, 1);
}

} // namespace

void QuitGuard::Install(lua_State* L, Probe probe, const char* exemptChunk)
{
    gGuard = GuardState{};
    gGuard.state = L;
    gGuard.probe = probe;
    gGuard.exemptChunk = exemptChunk;
    lua_sethook(L, OnCount, LUA_MASKCOUNT, kInstructions);
    luaJIT_profile_start(L, kProfileMode, OnTick, nullptr);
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

QuitGuard::Entry::Entry()
{
    if (gGuard.depth++ == 0)
        gGuard.callNoticed = false;
}

QuitGuard::Entry::~Entry()
{
    if (--gGuard.depth == 0 && gGuard.raising) {
        gGuard.raising = false;
        lua_sethook(gGuard.state, OnCount, LUA_MASKCOUNT, kInstructions);
    }
}

} // namespace Vessin::Lua
