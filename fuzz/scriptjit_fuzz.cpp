// Script text in the compiler: each input runs as a chunk, then every function it defined is
// called, all of it many times over in the engine's Lua state, with LuaJIT's compiler on and set
// to compile after a loop's first iterations, so that its loops, calls and side exits are
// recorded, optimised and run as machine code. Each input's run is bounded by a time budget (the
// engine's guard against scripts that never return, which also reaches compiled code) and by the
// memory limit.
#include "fuzz/headlessengine.h"
#include "platform/largestack.h"
#include "scripting/lua/luastate.h"
#include "scripting/lua/quitguard.h"

#include <chrono>
#include <string>

namespace Vessin {
namespace {

using Clock = std::chrono::steady_clock;

// Well above what a loop of the seeds takes under the sanitizer; an endless input then costs
// about a second (the guard's tick and grace on top).
constexpr std::chrono::milliseconds kTimeBudget(500);

Clock::time_point gDeadline;

std::string BudgetSpent()
{
    return Clock::now() > gDeadline ? "the fuzz input's time budget was spent" : std::string();
}

// Made once, with the library functions it needs kept from inputs that replace them: runs the
// chunk in an environment of its own that reads the globals (as a script component's file runs),
// then the functions it left there, as the hooks would be; each round enough to make what it runs
// hot.
constexpr const char* kDriver = R"(
local pcall, next, type, setmetatable, setfenv, globals = pcall, next, type, setmetatable, setfenv, _G
return function(chunk)
    local env = setmetatable({}, { __index = globals })
    setfenv(chunk, env)
    for round = 1, 20 do pcall(chunk) end
    local functions, key, value = {}, next(env)
    while key ~= nil do
        if type(value) == 'function' then functions[#functions + 1] = value end
        key, value = next(env, key)
    end
    for round = 1, 20 do
        for i = 1, #functions do pcall(functions[i], 1 / 60) end
    end
end
)";

class CompiledScripts {
public:
    CompiledScripts()
    {
        lua_State* L = Lua::LuaState::Global().Handle();
        // Each input gets the guard afresh, with its budget for the quit. The engine's own is
        // removed first: a second start of LuaJIT's profiler drops the line mode of the first,
        // which puts the checks into compiled code.
        Lua::QuitGuard::Remove(L);
        // The library's option setter, taken before the engine hides the library again (opening
        // it resets the options, so they are set after).
        lua_pushcfunction(L, luaopen_jit);
        lua_pushstring(L, LUA_JITLIBNAME);
        lua_call(L, 1, 0);
        lua_getfield(L, LUA_GLOBALSINDEX, LUA_JITLIBNAME);
        lua_getfield(L, -1, "opt");
        lua_getfield(L, -1, "start");
        Lua::LuaState::Global().EnableHiddenCompiler();
        lua_pushstring(L, "hotloop=1");
        lua_pushstring(L, "hotexit=2");
        lua_call(L, 2, 0);
        lua_pop(L, 2);
        luaL_loadbuffer(L, kDriver, std::char_traits<char>::length(kDriver), "=driver");
        lua_call(L, 0, 1);
        mDriver = luaL_ref(L, LUA_REGISTRYINDEX);
    }

    void Run(const uint8_t* data, size_t size)
    {
        lua_State* L = Lua::LuaState::Global().Handle();
        const int top = lua_gettop(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, mDriver);
        // As the engine loads scripts: text only.
        if (luaL_loadbufferx(L, reinterpret_cast<const char*>(data), size, "=fuzz", "t") == 0) {
            gDeadline = Clock::now() + kTimeBudget;
            Lua::QuitGuard::Install(L, &BudgetSpent);
            lua_pcall(L, 1, 0, 0);
            Lua::QuitGuard::Remove(L);
        }
        lua_settop(L, top);
    }

private:
    HeadlessEngine mEngine;
    int mDriver = LUA_NOREF;
};

} // namespace
} // namespace Vessin

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return Vessin::RunOnLargeStack(Vessin::kLargeStackBytes, [&] {
        static Vessin::CompiledScripts scripts;
        scripts.Run(data, size);
        return 0;
    });
}
