// Script text: loading and running a script file in its environment, binding its hooks, and every
// hook of its one object in a headless engine (start pass, the three sweeps, the AI state machine
// with the script as a state, contact and mouse hooks). Each input's run is bounded by an
// instruction budget and a memory limit, so an endless or hoarding script ends in a script error.
#include "fuzz/fuzzinput.h"
#include "fuzz/headlessengine.h"
#include "platform/largestack.h"
#include "scripting/lua/luastate.h"

#include <string>

namespace Vessin {
namespace {

// Enough for every shipped script's hooks many times over; the interpreter runs it in well under
// a second even with the sanitizer.
constexpr int kInstructionBudget = 2'000'000;

void BudgetSpent(lua_State* L, lua_Debug*)
{
    // From now on every instruction fails, so no protected call in a loop can outlast the budget.
    lua_sethook(L, BudgetSpent, LUA_MASKCOUNT, 1);
    luaL_error(L, "the fuzz input ran out of its instruction budget");
}

} // namespace
} // namespace Vessin

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Scripts run on the stack size the program gives them, so recursion through the library's
    // C functions ends as a script error here too.
    return Vessin::RunOnLargeStack(Vessin::kLargeStackBytes, [&] {
        static Vessin::HeadlessEngine engine;
        lua_State* L = Vessin::Lua::LuaState::Global().Handle();
        // Count hooks need the interpreter.
        luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
        const std::string& path = Vessin::WriteFuzzInput(data, size);
        lua_sethook(L, Vessin::BudgetSpent, LUA_MASKCOUNT, Vessin::kInstructionBudget);
        engine.RunScript(path);
        lua_sethook(L, nullptr, 0, 0);
        return 0;
    });
}
