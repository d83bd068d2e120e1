#include "engine/engine.h"

#include "audio/audiosystem.h"
#include "editor/editorsystem.h"
#include "engine/applicationsystem.h"
#include "engine/assertreport.h"
#include "engine/debugsystem.h"
#include "engine/events/eventmanager.h"
#include "engine/files/filesystem.h"
#include "engine/files/gamefolder.h"
#include "engine/files/readstop.h"
#include "engine/input/inputsystem.h"
#include "engine/profilersystem.h"
#include "engine/profilescope.h"
#include "engine/timesystem.h"
#include "graphics/animationsystem.h"
#include "graphics/graphicssystem.h"
#include "graphics/uisystem.h"
#include "objects/factory.h"
#include "objects/scene.h"
#include "objects/scenemanager.h"
#include "physics/physicssystem.h"
#include "platform/guihost.h"
#include "platform/performancecounter.h"
#include "platform/platform.h"
#include "platform/quitwatchdog.h"
#include "scripting/lua/luastate.h"
#include "scripting/scriptsystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <iostream>
#include <thread>

namespace Vessin {

Engine* gEngine = nullptr;

Engine::Engine(Platform& platform, std::vector<std::string> commandLine)
    : mLog("temp/engine.log", EngineLog::Fallback::StandardError), mPlatform(&platform),
      mCommandLine(std::move(commandLine))
{
    SetAssertHandler([this](const std::string& file, int line, const std::string& message) {
        mLog.WriteLine(AssertReportText(file, line, message));
    });
    // A quit from outside ends a long load, as it ends a script that runs on.
    ReadStop::Install([] { return gEngine ? gEngine->PendingQuit() : std::string(); });
}

Engine::~Engine()
{
    ReadStop::Install(nullptr);
    SetAssertHandler(nullptr);
}

Engine& TheEngine()
{
    if (!gEngine) {
        std::cerr << "[Engine] No engine: build it (EngineMain, or set gEngine in a test) before "
                     "reaching its systems."
                  << std::endl;
        std::abort();
    }
    return *gEngine;
}

bool Engine::EditorRequested() const
{
    return std::find(mCommandLine.begin(), mCommandLine.end(), "--editor") != mCommandLine.end();
}

bool Engine::IsPlaying() const
{
    return mEditorSystem && mEditorSystem->playing;
}

const std::vector<int>& Engine::EditorSelection() const
{
    static const std::vector<int> none;
    return mEditorSystem ? mEditorSystem->selection : none;
}

bool Engine::SimulationGateOpen() const
{
    return mEditorSystem && mEditorSystem->SimulationGateOpen();
}

bool Engine::ScriptGateOpen() const
{
    return mEditorSystem && mEditorSystem->ScriptGateOpen();
}

void Engine::SetPaused(bool paused)
{
    if (mEditorSystem)
        mEditorSystem->paused = paused;
}

void Engine::FailStart(const std::string& message)
{
    std::cerr << message << std::endl;
    mStartFailed = true;
    mIsRunning = false;
    mExitCode = 1;
}

void Engine::CreateSystems()
{
    auto add = [this](auto* system) {
        mSystems.push_back(system);
        return system;
    };
    mDebugSystem = add(new DebugSystem());
    mFileSystem = add(new FileSystem());
    mEventManager = add(new EventManager());
    mGraphicsSystem = add(new GraphicsSystem(this));
    mTimeSystem = add(new TimeSystem(this));
    mInputSystem = add(new InputSystem(this));
    mPhysicsSystem = add(new PhysicsSystem());
    mScriptSystem = add(new ScriptSystem());
    mAnimationSystem = add(new AnimationSystem());
    mUISystem = add(new UISystem());
    mAudioSystem = add(new AudioSystem());

    mEditorSystem = new EditorSystem();
    mFactory = new Factory(this);
    mSceneManager = new SceneManager();
    mProfilerSystem = new ProfilerSystem();
}

void Engine::Init()
{
    // 1. The window; nothing else starts without it.
    mIsGameMode = !EditorRequested();
    std::cout << "[Engine] Initializing Game Engine" << std::endl;
    mLauncher.Probe();
    mApplicationSystem->Init();
    if (mStartFailed)
        return;
    mApplicationSystem->SetFullScreen(true);

    // 2. The systems, then the ones a failed start stops at: files and the GL context. A quit
    //    from outside during the start ends it at the next step, and the shutdown begins.
    CreateSystems();
    mDebugSystem->Init();
    mFileSystem->Init();
    if (StartEnds())
        return;
    mGraphicsSystem->Init();
    if (StartEnds())
        return;
    mGuiHost = mPlatform->CreateGuiHost();
    if (mGuiHost)
        mPlatform->SetNativeEventSink(mGuiHost.get());

    // 3. Every other system, in the order their start-up lines are printed.
    const std::function<void()> steps[] = {
        [this] { mAnimationSystem->Init(); },
        [this] { mProfilerSystem->Init(); },
        [this] { mTimeSystem->Init(); },
        [this] { mInputSystem->Init(); },
        [this] { mEditorSystem->commandSystem.Init(*mEventManager); },
        [this] { mFactory->GetPrefabResourceManager().Init(); },
        [this] { mPhysicsSystem->Init(); },
        [this] {
            mScriptSystem->Init();
            std::cout << "[Scene Manager] Initialize!" << std::endl;
        },
        [this] { mUISystem->Init(); },
        [this] { mAudioSystem->Init(); },
    };
    for (const std::function<void()>& step : steps) {
        step();
        if (StartEnds())
            return;
    }

    // 4. Running: the game starts on its first scene; the editor waits for Play.
    mIsRunning = true;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    mHardwareThreads = static_cast<int>(std::thread::hardware_concurrency());
    std::cout << "[Engine] Hardware Threads Supported : " << mHardwareThreads << std::endl;
    mApplicationSystem->PostInit();

    if (mIsGameMode) {
        mFactory->ChangeScene("resource/scene/logo.scene");
        mEditorSystem->playing = true;
    }
}

void Engine::Run()
{
    while (mIsRunning)
        RunPass();
}

void Engine::RunPass()
{
    const float dt = kFixedStep;

    mTimeSystem->BeginPass(PerformanceCounter::Query());
    mAccumulator += mTimeSystem->mMeasuredSeconds;
    const int n = TakeSteps(dt);
    if (n > 0)
        mTimeSystem->StepPass();
    // The frame time a person means: between the last two passes that took a step.
    mFrameTime = mTimeSystem->GetDeltaTime();
    mFrameTimeMs = mFrameTime * 1000.0f;
    mFps = 1.0f / mFrameTime;

    // What the pass is doing, for the line of a quit that is not answered.
    if (n > 0) {
        QuitWatchdog::SetActivity("the window messages and input");
        mApplicationSystem->Update(dt);
        mDebugSystem->Update(dt);
        mEventManager->Update(dt);
        mInputSystem->Update(dt);
        if (mGuiHost)
            mGuiHost->NewFrame();
        QuitWatchdog::SetActivity("the editor's update");
        mEditorSystem->Update();
    }
    {
        ProfileScope scope("Physics System");
        QuitWatchdog::SetActivity("a physics step");
        RunSteps(*mPhysicsSystem, n, dt);
    }
    {
        ProfileScope scope("Scripting System");
        if (n > 0 && !QuitRequested()) {
            if (mScriptSystem->scriptsRunning)
                mScriptSystem->PausedUpdateScripts(dt);
            RunSteps(*mScriptSystem, n, dt);
        }
    }
    QuitWatchdog::SetActivity("an animation step");
    RunSteps(*mAnimationSystem, n, dt);
    if (n > 0) {
        QuitWatchdog::SetActivity("the factory's update (scene loads, the scripts' start)");
        mFactory->Update(dt);
        SceneManager& scenes = *mSceneManager;
        if (scenes.mNextScene && scenes.mNextScene != scenes.mCurrentScene) {
            std::cout << "[Scene] Scene Changed! [FROM] " << scenes.mCurrentScene->GetName()
                      << " [TO] " << scenes.mNextScene->GetName() << std::endl;
            scenes.mPreviousScene = scenes.mCurrentScene;
            scenes.mCurrentScene = scenes.mNextScene;
        }
    }
    QuitWatchdog::SetActivity("a UI step");
    RunSteps(*mUISystem, n, dt);
    if (n > 0) {
        QuitWatchdog::SetActivity("the audio update");
        mAudioSystem->Update(dt);
        QuitWatchdog::SetActivity("drawing the frame");
        mGraphicsSystem->Update(mFrameTime);
        if (mGuiHost)
            mGuiHost->Render();
        // Only a pass that drew has a back buffer worth showing.
        mPlatform->SwapBuffers();
    }
    QuitWatchdog::SetActivity("the frame loop");
    mTimeSystem->EndPass(PerformanceCounter::Query());
}

int Engine::TakeSteps(float dt)
{
    int n = 0;
    while (mAccumulator >= dt && n < kMaxStepsPerPass) {
        mAccumulator -= dt;
        ++n;
    }
    // Whatever is still owed past the cap is dropped (a huge stall, where subtracting a step no
    // longer changes the float, included).
    if (mAccumulator >= dt)
        mAccumulator = 0.0f;
    return n;
}

bool Engine::StartEnds()
{
    return mStartFailed || mPlatform->QuitRequested();
}

bool Engine::QuitRequested()
{
    if (mIsRunning && mPlatform->QuitRequested())
        mIsRunning = false;
    return !mIsRunning;
}

void Engine::RunSteps(ISystem& system, int steps, float dt)
{
    for (int i = 0; i < steps && !QuitRequested(); ++i) {
        mInputSystem->SetStepOfPass(i);
        system.Update(dt);
    }
    mInputSystem->SetStepOfPass(0);
}

void Engine::ExitGame()
{
    mIsRunning = false;
}

std::string Engine::PendingQuit()
{
    // Only quits from outside the scripts count: after a script's own ExitGame the pass, and the
    // hook that asked, run to their end.
    if (const char* outside = QuitWatchdog::FirstQuit())
        return outside;
    return mPlatform->QuitName();
}

int Engine::Shutdown()
{
    // No script code runs from here on, finalizers included, so nothing a script does holds the
    // shutdown up, and the watchdog lets its writes finish.
    Lua::LuaState::Global().SetScriptFinalizersEnabled(false);
    QuitWatchdog::BeginShutdown();
    std::cout << "Exiting Game Engine" << std::endl;
    if (mSystems.empty()) {
        // The start ended before the systems existed.
        DeleteSystems();
        return mExitCode;
    }
    // The GUI's GL objects go while the context still exists.
    mPlatform->SetNativeEventSink(nullptr);
    mGuiHost.reset();
    mGraphicsSystem->Shutdown();
    mInputSystem->Shutdown();
    mTimeSystem->Shutdown();
    mEditorSystem->windowsManager->Shutdown();
    mPhysicsSystem->Shutdown();
    mScriptSystem->Shutdown();
    std::cout << "[Factory] Shutdown" << std::endl;
    std::cout << "[Factory][Prefab Resource Manager] Shutdown." << std::endl;
    mFactory->GetPrefabResourceManager().Shutdown();
    std::cout << "[Scene Manager] Shutdown" << std::endl;
    mApplicationSystem->Shutdown();
    mAnimationSystem->Shutdown();
    mAudioSystem->Shutdown();
    mFileSystem->Shutdown();
    DeleteSystems();
    return mExitCode;
}

void Engine::DeleteSystems()
{
    delete mEditorSystem;
    delete mFactory;
    delete mSceneManager;
    delete mProfilerSystem;
    for (auto it = mSystems.rbegin(); it != mSystems.rend(); ++it)
        delete *it;
    mSystems.clear();
    delete mApplicationSystem;
    // Nothing may reach a deleted system through the engine.
    mApplicationSystem = nullptr;
    mFileSystem = nullptr;
    mEventManager = nullptr;
    mEditorSystem = nullptr;
    mProfilerSystem = nullptr;
    mTimeSystem = nullptr;
    mAudioSystem = nullptr;
    mGraphicsSystem = nullptr;
    mScriptSystem = nullptr;
    mInputSystem = nullptr;
    mAnimationSystem = nullptr;
    mDebugSystem = nullptr;
    mPhysicsSystem = nullptr;
    mUISystem = nullptr;
    mSceneManager = nullptr;
    mFactory = nullptr;
}

int EngineMain(Platform& platform, std::vector<std::string> commandLine)
{
    // Every file of the game is opened beneath this handle, taken once, by the real path.
    if (!GameFolder::Open("."))
        std::cerr << "[Engine] The game folder cannot be opened: " << std::strerror(errno)
                  << std::endl;
    // The Lua state is made first and closed by the exit handlers, after the engine and every
    // component that holds Lua references are gone.
    Lua::LuaState::Global();
    Engine* engine = new Engine(platform, commandLine);
    gEngine = engine;
    engine->mApplicationSystem = new ApplicationSystem(platform, std::move(commandLine));
    try {
        engine->Init();
        engine->Run();
    } catch (const Lua::LuaPanic&) {
        // The state's panic handler has reported it; the run ends, and shuts down as always.
        engine->mExitCode = 1;
    }
    int exitCode = engine->Shutdown();
    delete engine;
    gEngine = nullptr;
    return exitCode;
}

} // namespace Vessin
