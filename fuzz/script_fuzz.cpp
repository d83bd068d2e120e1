// Script text: loading and running a script file in its environment, binding its hooks, and every
// hook of its one object in a headless engine (start pass, the three sweeps, the AI state machine
// with the script as a state, contact and mouse hooks). Each input's run is bounded by an
// instruction budget and a memory limit, so an endless or hoarding script ends in a script error.
#include "engine/applicationsystem.h"
#include "engine/engine.h"
#include "engine/files/gamefolder.h"
#include "fuzz/fuzzinput.h"
#include "objects/factory.h"
#include "objects/ibehavior.h"
#include "objects/scene.h"
#include "physics/manifold.h"
#include "platform/fakeplatform.h"
#include "platform/largestack.h"
#include "platform/performancecounter.h"
#include "scripting/lua/luastate.h"
#include "scripting/scriptsystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Vessin {
namespace {

// Enough for every shipped script's hooks many times over; the interpreter runs it in well under
// a second even with the sanitizer.
constexpr int kInstructionBudget = 2'000'000;
constexpr std::size_t kMemoryLimit = std::size_t(128) << 20;

void BudgetSpent(lua_State* L, lua_Debug*)
{
    // From now on every instruction fails, so no protected call in a loop can outlast the budget.
    lua_sethook(L, BudgetSpent, LUA_MASKCOUNT, 1);
    luaL_error(L, "the fuzz input ran out of its instruction budget");
}

// The engine on the fake platform, run in a private working folder that holds the AI state
// machine: scripts may write files where they run.
class HeadlessEngine {
public:
    HeadlessEngine()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vessin_script_fuzz_XXXXXX").string();
        mFolder = mkdtemp(pattern.data());
        GameFolder::Open(mFolder.string());
        const WorkingFolder inFolder(mFolder);
        std::filesystem::create_directories("resource/scripts/__ENGINE");
        std::filesystem::copy_file(std::string(VESSIN_GAME_DIR) + "/" +
                                       ScriptSystem::kAIStateScript,
                                   ScriptSystem::kAIStateScript);
        // Scripts print with C's stdio; the fuzzer's own report goes to the error stream.
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDIN_FILENO);
        close(null);

        PerformanceCounter::SetSource(&mPlatform);
        mEngine = std::make_unique<Engine>(mPlatform, mCommandLine);
        gEngine = mEngine.get();
        mEngine->mApplicationSystem = new ApplicationSystem(mPlatform, mCommandLine);
        mEngine->Init();

        Lua::LuaState& lua = Lua::LuaState::Global();
        lua.SetMemoryLimit(kMemoryLimit);
        lua_State* L = lua.Handle();
        // Count hooks need the interpreter.
        luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    }

    ~HeadlessEngine()
    {
        {
            const WorkingFolder inFolder(mFolder);
            mEngine->Shutdown();
            mEngine.reset();
        }
        gEngine = nullptr;
        PerformanceCounter::SetSource(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }

    // A scene of one object that runs the script and has it as its one AI state.
    void RunScript(const std::string& path)
    {
        const WorkingFolder inFolder(mFolder);
        std::ofstream("fuzz.scene") << R"({"Scene": [{"Name": "Fuzz", "Tag": "", "Prefab": "",
            "Components": {"Transform": {"Enabled": true, "Position": {"x": 0, "y": 0, "z": 0},
                "Rotation": {"x": 0, "y": 0, "z": 0}, "Scale": {"x": 1, "y": 1, "z": 1}},
                "AI_State": {"Enabled": true, "state_map": [{"first": "fuzz", "second": ")"
                                    << path << R"("}]}},
            "Behaviors": {"Script": [{"Name": "Fuzz", "Script": ")"
                                    << path << R"("}]}}]})";
        Scene& scene = mEngine->mFactory->GetLiveScene();
        if (scene.Load("fuzz.scene") != 0)
            return;
        // A script may have paused the game in an earlier input.
        mEngine->SetPaused(false);
        ScriptSystem& scripts = *mEngine->mScriptSystem;
        scripts.StartScripts();
        scripts.PausedUpdateScripts(Engine::kFixedStep);
        scripts.UpdateScripts(Engine::kFixedStep);
        scripts.UpdateScripts(Engine::kFixedStep);

        GameObject* object = scene.FindGameObject("Fuzz");
        if (!object)
            return;
        Collision::Manifold contact(object->mID, object->mID);
        ForEachBehavior(object->mBehaviors, [&](IBehavior& behavior) {
            behavior.onCollisionEnter2D(object, Engine::kFixedStep, &contact);
            behavior.onCollisionStay2D(object, Engine::kFixedStep, &contact);
            behavior.onCollisionExit2D(object, Engine::kFixedStep, &contact);
            behavior.onTriggerEnter2D(object, Engine::kFixedStep, &contact);
            behavior.onTriggerStay2D(object, Engine::kFixedStep, &contact);
            behavior.onTriggerExit2D(object, Engine::kFixedStep, &contact);
            behavior.OnMouseEnter();
            behavior.OnMouseOver();
            behavior.OnMouseDown();
            behavior.OnMouseDrag();
            behavior.OnMouseUp();
            behavior.OnMouseExit();
        });
    }

private:
    std::filesystem::path mFolder;
    FakePlatform mPlatform;
    std::vector<std::string> mCommandLine;
    std::unique_ptr<Engine> mEngine;
};

} // namespace
} // namespace Vessin

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Scripts run on the stack size the program gives them, so recursion through the library's
    // C functions ends as a script error here too.
    return Vessin::RunOnLargeStack(Vessin::kLargeStackBytes, [&] {
        static Vessin::HeadlessEngine engine;
        const std::string& path = Vessin::WriteFuzzInput(data, size);
        lua_State* L = Vessin::Lua::LuaState::Global().Handle();
        lua_sethook(L, Vessin::BudgetSpent, LUA_MASKCOUNT, Vessin::kInstructionBudget);
        engine.RunScript(path);
        lua_sethook(L, nullptr, 0, 0);
        return 0;
    });
}
