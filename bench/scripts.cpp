// The per-step script sweep over 4096 objects, each with one script whose Update reads and writes
// a number in its environment, against the same 4096 calls made by a plain Lua loop over Lua
// functions in the same state: the floor for any engine that calls Lua hooks. Both with LuaJIT's
// compiler on (as the engine runs) and off (the interpreter).

#include "editor/editorsystem.h"
#include "engine/engine.h"
#include "engine/files/gamefolder.h"
#include "objects/factory.h"
#include "objects/scene.h"
#include "platform/fakeplatform.h"
#include "scripting/lua/luastate.h"
#include "scripting/luascriptcomponent.h"
#include "scripting/scriptsystem.h"

#include <benchmark/benchmark.h>
#include <luajit.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdlib.h>

namespace {

using namespace Vessin;
namespace fs = std::filesystem;

constexpr int kObjects = 4096;
constexpr const char* kScript = "count = 0\n"
                                "function Update(dt) count = count + dt end\n";

// The live scene filled with scripted objects, their scripts loaded, and the plain loop over as
// many functions, each in an environment of its own, defined by one chunk in the same state.
class ScriptedWorld {
public:
    ScriptedWorld()
    {
        std::string pattern = (fs::temp_directory_path() / "vessin_bench_XXXXXX").string();
        mRoot = mkdtemp(pattern.data());
        GameFolder::Open(mRoot.string());
        std::ofstream(mRoot / "update.lua") << kScript;

        std::streambuf* console = std::cout.rdbuf(mStartLines.rdbuf());
        engine = std::make_unique<Engine>(platform, std::vector<std::string>{});
        gEngine = engine.get();
        engine->mEditorSystem = new EditorSystem();
        engine->mFactory = new Factory(engine.get());
        scripts.Init();
        Scene& live = engine->mFactory->GetLiveScene();
        for (int i = 0; i < kObjects; ++i) {
            GameObject& object = *live.GetObjectHolder().Get(live.CreateGameObject());
            LuaScriptComponent* script = object.AddComponent<LuaScriptComponent>();
            script->SetScriptPath((mRoot / "update.lua").string());
        }
        scripts.StartScripts();
        std::cout.rdbuf(console);

        Lua::LuaState& lua = Lua::LuaState::Global();
        lua.RunString(std::string("local source = [[") + kScript + "]]\n" + R"(
            local functions = {}
            local chunk = loadstring(source)
            for i = 1, )" +
                      std::to_string(kObjects) +
                      R"( do
                local environment = setmetatable({}, {__index = _G})
                setfenv(chunk, environment)()
                functions[i] = environment.Update
            end
            function RunPlainLoop(dt)
                for i = 1, #functions do functions[i](dt) end
            end)");
        plainLoop = Lua::ProtectedFunction(lua.Get("RunPlainLoop"));
    }

    ~ScriptedWorld()
    {
        plainLoop = Lua::ProtectedFunction();
        delete engine->mFactory;
        delete engine->mEditorSystem;
        engine.reset();
        gEngine = nullptr;
        fs::remove_all(mRoot);
    }

    static void SetCompiler(bool on)
    {
        lua_State* L = Lua::LuaState::Global().Handle();
        luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_FLUSH);
        luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | (on ? LUAJIT_MODE_ON : LUAJIT_MODE_OFF));
    }

    FakePlatform platform;
    std::unique_ptr<Engine> engine;
    ScriptSystem scripts;
    Lua::ProtectedFunction plainLoop;

private:
    fs::path mRoot;
    std::stringstream mStartLines;
};

ScriptedWorld& World()
{
    static ScriptedWorld world;
    return world;
}

void SweepOf4096Scripts(benchmark::State& state)
{
    ScriptedWorld& world = World();
    ScriptedWorld::SetCompiler(state.range(0) != 0);
    for (auto _ : state)
        world.scripts.UpdateScripts(Engine::kFixedStep);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(SweepOf4096Scripts)->ArgName("jit")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void PlainLuaLoopOf4096Calls(benchmark::State& state)
{
    ScriptedWorld& world = World();
    ScriptedWorld::SetCompiler(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(world.plainLoop.Call(Engine::kFixedStep).Valid());
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(PlainLuaLoopOf4096Calls)->ArgName("jit")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
