// engine/: the engine, its frame loop and the small systems every other folder builds on (time,
// profiler, debug log, application window, timers, assertion reports). Includes platform/ and
// its own subfolders; only engine.cpp reaches the subsystems above it, to create and run them.
#pragma once
#include "engine/enginelog.h"
#include "engine/files/externaleditorlauncher.h"

#include <memory>
#include <string>
#include <vector>

namespace Vessin {

class Platform;
class GuiHost;
class ISystem;
class ApplicationSystem;
class FileSystem;
class EventManager;
class EditorSystem;
class ProfilerSystem;
class TimeSystem;
class AudioSystem;
class GraphicsSystem;
class ScriptSystem;
class InputSystem;
class AnimationSystem;
class DebugSystem;
class PhysicsSystem;
class UISystem;
class SceneManager;
class Factory;

// The one engine: owns every system and runs the fixed-step frame loop.
class Engine {
public:
    // The fixed step: the single-precision value nearest to 1/60.
    static constexpr float kFixedStep = 0.016666668f;
    // The most steps one pass takes. The time owed beyond them is dropped, so a scene whose steps
    // take longer than the time they stand for slows down instead of owing ever more steps.
    static constexpr int kMaxStepsPerPass = 60;

    Engine(Platform& platform, std::vector<std::string> commandLine);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void Init();
    void Run();
    // One pass of the frame loop. Once the run is to end, the pass takes no further step; what
    // it does once per pass still runs.
    void RunPass();
    int Shutdown();
    // The scripts' own quit: the run ends after the pass, which runs to its end.
    void ExitGame();
    // What the run is asked to end for from outside the scripts, for the quit guard and its
    // messages: the first quit the watchdog was told of (a signal, a window close, the editor's
    // exit), else what the platform was asked ("SIGTERM", "SIGINT", "the window was closed");
    // empty while nothing asked. Engine.ExitGame is none of them.
    std::string PendingQuit();

    // True when the command line asks for the editor.
    bool EditorRequested() const;

    // The play, pause and step state, for the systems below the editor (false or no effect
    // before the editor exists). Physics and animation advance only while the simulation gate
    // is open; the scripts' per-step hooks only while the script gate is.
    bool IsPlaying() const;
    // The ids of the live scene's objects selected in the editor; empty before the editor exists.
    const std::vector<int>& EditorSelection() const;
    bool SimulationGateOpen() const;
    bool ScriptGateOpen() const;
    void SetPaused(bool paused);
    // Ends the start with a message and a non-zero exit code (no window, no GL context).
    void FailStart(const std::string& message);
    bool StartFailed() const { return mStartFailed; }

    ApplicationSystem* mApplicationSystem = nullptr;
    FileSystem* mFileSystem = nullptr;
    EventManager* mEventManager = nullptr;
    EditorSystem* mEditorSystem = nullptr;
    ProfilerSystem* mProfilerSystem = nullptr;
    TimeSystem* mTimeSystem = nullptr;
    AudioSystem* mAudioSystem = nullptr;
    GraphicsSystem* mGraphicsSystem = nullptr;
    ScriptSystem* mScriptSystem = nullptr;
    InputSystem* mInputSystem = nullptr;
    AnimationSystem* mAnimationSystem = nullptr;
    DebugSystem* mDebugSystem = nullptr;
    PhysicsSystem* mPhysicsSystem = nullptr;
    UISystem* mUISystem = nullptr;
    SceneManager* mSceneManager = nullptr;
    Factory* mFactory = nullptr;

    EngineLog mLog;
    ExternalEditorLauncher mLauncher;
    float mFrameTime = 0.0f;
    float mFrameTimeMs = 0.0f;
    float mFps = 0.0f;
    float mAccumulator = 0.0f;
    bool mIsGameMode = false;
    bool mIsRunning = false;
    Platform* mPlatform = nullptr;
    std::vector<std::string> mCommandLine;
    int mExitCode = 0;
    std::vector<ISystem*> mSystems;
    int mHardwareThreads = 0;
    // The GUI drawn over every frame; exists while the GL context does.
    std::unique_ptr<GuiHost> mGuiHost;

private:
    void CreateSystems();
    // Takes the pass's whole steps out of the accumulator, at most kMaxStepsPerPass of them.
    int TakeSteps(float dt);
    // True when the start is to end at the step it reached: it failed, or a quit from outside
    // waits at the platform.
    bool StartEnds();
    // True once the run is to end: ExitGame, the editor's exit, or a quit waiting at the platform,
    // which ends the run here, between two steps, rather than at the next pass's window messages.
    bool QuitRequested();
    // One update of the system per fixed step of the pass. Each such system sees a press or a
    // release in its own first step only, as the input system counts the steps.
    void RunSteps(ISystem& system, int steps, float dt);
    void DeleteSystems();

    bool mStartFailed = false;
};

// The one engine of the process; null before it is built and after it is deleted.
extern Engine* gEngine;

// The engine, for code that only runs while it exists; asserts when it does not.
Engine& TheEngine();

// The program: builds the engine on the platform, runs it and returns the exit code.
int EngineMain(Platform& platform, std::vector<std::string> commandLine);

} // namespace Vessin
