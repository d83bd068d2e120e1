// Cost of a call into C++ through the binding layer against hand-written lua_CFunctions that make
// the same checks (self is the right userdata, arguments are Lua numbers), and what checking that a
// scene object is still alive adds to a call on it.

#include "objects/scene.h"
#include "scripting/bindings/objectbindings.h"
#include "scripting/lua/luastate.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

using namespace Vessin::Lua;

// A plain type bound twice: by the binding layer as "BenchVector", and by hand as a userdata under
// the metatable kHandType. With the defaults, Dot(1.5, 2.5) = 1.5*1.5 + 2.5*2.5 = 8.5.
struct BenchVector {
    float x = 1.5f;
    float y = 2.5f;
    float Dot(float a, float b) const { return x * a + y * b; }
};

// Each Run makes this many calls, so items processed are iterations times 1000, and the rate is
// per call.
constexpr int kCallsPerRun = 1000;

// Created on first use and shared by every Fixture; each Fixture adds one more object to it.
Vessin::Scene& BenchScene()
{
    static Vessin::Scene scene("");
    return scene;
}
constexpr const char* kHandType = "HandVector";

// luaL_checkudata raises a Lua error unless argument 1 is a userdata whose metatable is the one
// registered under kHandType.
BenchVector* CheckHandVector(lua_State* L)
{
    return static_cast<BenchVector*>(luaL_checkudata(L, 1, kHandType));
}

// Checks lua_type rather than relying on lua_tonumber, so a numeric string such as "2" is refused.
// luaL_typerror raises the error and does not return.
float CheckFloat(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TNUMBER) {
        luaL_typerror(L, index, "number");
    }
    return static_cast<float>(lua_tonumber(L, index));
}

int HandDot(lua_State* L)
{
    BenchVector* vector = CheckHandVector(L);
    float a = CheckFloat(L, 2);
    float b = CheckFloat(L, 3);
    lua_pushnumber(L, vector->Dot(a, b));
    return 1;
}

// __index of a type with properties and methods: the properties by name, then the methods table
// (upvalue 1).
int HandIndex(lua_State* L)
{
    // Self is checked on every lookup, including lookups of methods.
    BenchVector* vector = CheckHandVector(L);
    std::size_t length = 0;
    const char* key = lua_tolstring(L, 2, &length);
    // Matching on the length and the first byte avoids a string compare. Any key other than "x" or
    // "y" falls through to the methods table.
    if (key && length == 1 && key[0] == 'x') {
        lua_pushnumber(L, vector->x);
        return 1;
    }
    if (key && length == 1 && key[0] == 'y') {
        lua_pushnumber(L, vector->y);
        return 1;
    }
    // lua_rawget pops the key, so a copy of it is pushed. The raw lookup gives nil for an unknown
    // name, with no further __index.
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    return 1;
}

class Fixture {
public:
    // compiler comes from the jit argument. methodsTableIndex makes __index the methods table
    // itself, which has Dot and no properties.
    Fixture(bool methodsTableIndex, bool compiler)
    {
        lua.OpenLibraries({LuaLibrary::Base, LuaLibrary::Coroutine, LuaLibrary::String,
                           LuaLibrary::Io, LuaLibrary::Package, LuaLibrary::Math,
                           LuaLibrary::Table});
        if (compiler) {
            lua.EnableHiddenCompiler();
        }
        lua.NewUsertype<BenchVector>("BenchVector", Constructors<BenchVector()>(), "x",
                                     &BenchVector::x, "y", &BenchVector::y, "Dot",
                                     &BenchVector::Dot);

        lua_State* L = lua.Handle();
        // Stack: metatable, methods table. Setting "Dot" pops the function. Either branch then
        // consumes the methods table, as the __index field or as the closure's upvalue, so only
        // the metatable is left for the pop.
        luaL_newmetatable(L, kHandType);
        lua_newtable(L);
        lua_pushcfunction(L, HandDot);
        lua_setfield(L, -2, "Dot");
        if (methodsTableIndex) {
            lua_setfield(L, -2, "__index");
        } else {
            lua_pushcclosure(L, HandIndex, 1);
            lua_setfield(L, -2, "__index");
        }
        lua_pop(L, 1);
        // The vector is constructed in place in the userdata's memory and is given the hand
        // metatable before being stored as the global "hand".
        new (lua_newuserdata(L, sizeof(BenchVector))) BenchVector();
        luaL_getmetatable(L, kHandType);
        lua_setmetatable(L, -2);
        lua_setglobal(L, "hand");
        lua.RunString("bound = BenchVector.new()");

        // The same type twice: an object of a scene, whose references check that it lives, and
        // one the script owns.
        Vessin::RegisterLuaGameObject(lua);
        Vessin::Scene& scene = BenchScene();
        lua.Set("sceneObject", scene.GetObjectHolder().Get(scene.CreateGameObject()));
        lua.RunString("ownObject = GameObject.new()");
    }

    // Compiles a loop of kCallsPerRun evaluations of the expression on the object `v`.
    void Prepare(const char* object, const char* expression)
    {
        // For ("bound", "v.x") the text is "local v = bound return function() local s = 0 for i =
        // 1, 1000 do s = s + v.x end return s end". The chunk runs once, so the global is read
        // into the upvalue v outside the timed loop.
        std::string code =
            std::string("local v = ") + object + " return function() local s = 0 for i = 1, " +
            std::to_string(kCallsPerRun) + " do s = s + " + expression + " end return s end";
        lua_State* L = lua.Handle();
        luaL_loadstring(L, code.c_str());
        lua_call(L, 0, 1);
        // luaL_ref pops the loop function and keeps it in the registry so it is not collected;
        // mLoop is its key.
        mLoop = luaL_ref(L, LUA_REGISTRYINDEX);
    }

    double Run()
    {
        lua_State* L = lua.Handle();
        lua_rawgeti(L, LUA_REGISTRYINDEX, mLoop);
        // A failing expression prints the Lua error and aborts, so no times are reported for it.
        // The bound Dot loop returns 1000 * 8.5 = 8500.
        if (lua_pcall(L, 0, 1, 0) != 0) {
            std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
            std::abort();
        }
        double result = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return result;
    }

private:
    LuaState lua;
    int mLoop = LUA_NOREF;
};

void RunLoop(benchmark::State& state, bool methodsTableIndex, const char* object,
             const char* expression)
{
    // The Lua state and the compiled loop are built before the timed loop, so only Run is
    // measured.
    Fixture fixture(methodsTableIndex, state.range(0) != 0);
    fixture.Prepare(object, expression);
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.Run());
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}

void BoundMethodCall(benchmark::State& state)
{
    RunLoop(state, false, "bound", "v:Dot(1.5, 2.5)");
}
void HandMethodCall(benchmark::State& state)
{
    RunLoop(state, false, "hand", "v:Dot(1.5, 2.5)");
}
void HandMethodCallTableIndex(benchmark::State& state)
{
    RunLoop(state, true, "hand", "v:Dot(1.5, 2.5)");
}
void BoundPropertyRead(benchmark::State& state)
{
    RunLoop(state, false, "bound", "v.x");
}
void HandPropertyRead(benchmark::State& state)
{
    RunLoop(state, false, "hand", "v.x");
}
void SceneObjectMethodCall(benchmark::State& state)
{
    RunLoop(state, false, "sceneObject", "v:GetID()");
}
void OwnObjectMethodCall(benchmark::State& state)
{
    RunLoop(state, false, "ownObject", "v:GetID()");
}
void EmptyLoop(benchmark::State& state)
{
    // Adds i and makes no call, giving the cost of the loop alone (it returns 1 + ... + 1000 =
    // 500500).
    RunLoop(state, false, "bound", "i");
}

// jit:0 runs in the interpreter, jit:1 with the compiler the engine switches on.
BENCHMARK(BoundMethodCall)->ArgName("jit")->Arg(0)->Arg(1);
BENCHMARK(HandMethodCall)->ArgName("jit")->Arg(0)->Arg(1);
BENCHMARK(HandMethodCallTableIndex)->ArgName("jit")->Arg(0)->Arg(1);
BENCHMARK(BoundPropertyRead)->ArgName("jit")->Arg(0)->Arg(1);
BENCHMARK(HandPropertyRead)->ArgName("jit")->Arg(0)->Arg(1);
BENCHMARK(SceneObjectMethodCall)->ArgName("jit")->Arg(0)->Arg(1);
BENCHMARK(OwnObjectMethodCall)->ArgName("jit")->Arg(0)->Arg(1);
BENCHMARK(EmptyLoop)->ArgName("jit")->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
