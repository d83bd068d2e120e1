// The engine on the fake platform that the script fuzz targets run their inputs in.
#include "fuzz/headlessengine.h"

#include "engine/applicationsystem.h"
#include "engine/files/gamefolder.h"
#include "fuzz/fuzzinput.h"
#include "objects/factory.h"
#include "objects/ibehavior.h"
#include "objects/scene.h"
#include "physics/manifold.h"
#include "platform/performancecounter.h"
#include "scripting/lua/luastate.h"
#include "scripting/scriptsystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <system_error>

namespace Vessin {

namespace {
// 128 << 20 bytes, that is 128 MiB, for the global Lua state.
constexpr std::size_t kMemoryLimit = std::size_t(128) << 20;
} // namespace

HeadlessEngine::HeadlessEngine()
{
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vessin_script_fuzz_XXXXXX").string();
    mFolder = mkdtemp(pattern.data());
    GameFolder::Open(mFolder.string());
    // Until the constructor ends, relative paths, including those used during Engine::Init,
    // resolve inside the private folder.
    const WorkingFolder inFolder(mFolder);
    std::filesystem::create_directories("resource/scripts/__ENGINE");
    // The AI state script is copied from the game folder to the same relative path in the private
    // one.
    std::filesystem::copy_file(std::string(VESSIN_GAME_DIR) + "/" + ScriptSystem::kAIStateScript,
                               ScriptSystem::kAIStateScript);
    // Scripts print with C's stdio; the fuzzer's own report goes to the error stream.
    const int null = open("/dev/null", O_RDWR);
    // Standard output and input are redirected at the descriptor level, so writes through C's
    // stdio vanish too; standard error stays open.
    dup2(null, STDOUT_FILENO);
    dup2(null, STDIN_FILENO);
    close(null);

    // The counter source is set before the engine exists, so the engine's counter readings come
    // from the fake platform.
    PerformanceCounter::SetSource(&mPlatform);
    mEngine = std::make_unique<Engine>(mPlatform, mCommandLine);
    // gEngine is set before Init, so code that reaches the engine through it during Init finds it.
    gEngine = mEngine.get();
    mEngine->mApplicationSystem = new ApplicationSystem(mPlatform, mCommandLine);
    mEngine->Init();
    Lua::LuaState::Global().SetMemoryLimit(kMemoryLimit);
}

HeadlessEngine::~HeadlessEngine()
{
    {
        // Shutdown also runs in the private folder; gEngine is cleared and the counter source
        // detached only after the engine is gone, and a failed removal is ignored.
        const WorkingFolder inFolder(mFolder);
        mEngine->Shutdown();
        mEngine.reset();
    }
    gEngine = nullptr;
    PerformanceCounter::SetSource(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
}

void HeadlessEngine::RunScript(const std::string& path)
{
    const WorkingFolder inFolder(mFolder);
    // The path is spliced into the scene text twice, as the AI state named fuzz and as the script
    // behavior.
    std::ofstream("fuzz.scene") << R"({"Scene": [{"Name": "Fuzz", "Tag": "", "Prefab": "",
            "Components": {"Transform": {"Enabled": true, "Position": {"x": 0, "y": 0, "z": 0},
                "Rotation": {"x": 0, "y": 0, "z": 0}, "Scale": {"x": 1, "y": 1, "z": 1}},
                "AI_State": {"Enabled": true, "state_map": [{"first": "fuzz", "second": ")"
                                << path << R"("}]}},
            "Behaviors": {"Script": [{"Name": "Fuzz", "Script": ")"
                                << path << R"("}]}}]})";
    Scene& scene = mEngine->mFactory->GetLiveScene();
    // A scene that fails to load runs no script.
    if (scene.Load("fuzz.scene") != 0)
        return;
    // A script may have paused the game in an earlier input.
    mEngine->SetPaused(false);
    ScriptSystem& scripts = *mEngine->mScriptSystem;
    // Fixed step throughout: the start pass, one paused update, then two ordinary updates.
    scripts.StartScripts();
    scripts.PausedUpdateScripts(Engine::kFixedStep);
    scripts.UpdateScripts(Engine::kFixedStep);
    scripts.UpdateScripts(Engine::kFixedStep);

    GameObject* object = scene.FindGameObject("Fuzz");
    if (!object)
        return;
    // The object is both sides of the contact, and each behavior gets every collision, trigger and
    // mouse hook once.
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

} // namespace Vessin
