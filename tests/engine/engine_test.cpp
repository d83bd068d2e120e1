#include "engine/enginefixture.h"

#include "audio/audiosystem.h"
#include "engine/debugsystem.h"
#include "engine/events/eventmanager.h"
#include "engine/input/inputsystem.h"
#include "engine/timesystem.h"
#include "graphics/animationsystem.h"
#include "graphics/graphicssystem.h"
#include "graphics/uicomponent.h"
#include "graphics/uisystem.h"
#include "objects/ibehavior.h"
#include "objects/scene.h"
#include "objects/scenemanager.h"
#include "objects/transformcomponent.h"
#include "physics/physicssystem.h"
#include "scripting/scriptsystem.h"
#include "tests/engine/input/inputedges.h"

#include "editor/editorsystem.h"
#include "engine/profilersystem.h"
#include "objects/factory.h"
#include "platform/quitwatchdog.h"
#include "scripting/lua/luastate.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <thread>

namespace Vessin {
namespace {

using CallLog = std::vector<std::string>;

// A system that writes its name and dt into a shared log before doing its own work.
template <class Base> class Recording : public Base {
public:
    template <class... Args>
    Recording(CallLog& log, std::string name, Args&&... args)
        : Base(std::forward<Args>(args)...), mLog(log), mName(std::move(name))
    {
    }
    void Update(float dt) override
    {
        mLog.push_back(mName);
        lastDt = dt;
        if (onUpdate)
            onUpdate();
        Base::Update(dt);
    }
    float lastDt = 0.0f;
    std::function<void()> onUpdate;

private:
    CallLog& mLog;
    std::string mName;
};

class FrameLoopTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        Replace(engine->mApplicationSystem,
                app = new Recording<ApplicationSystem>(log, "App", platform, commandLine));
        Replace(engine->mDebugSystem, new Recording<DebugSystem>(log, "Debug"));
        Replace(engine->mEventManager, new Recording<EventManager>(log, "Events"));
        Replace(engine->mInputSystem, new Recording<InputSystem>(log, "Input", engine.get()));
        Replace(engine->mPhysicsSystem, physics = new Recording<PhysicsSystem>(log, "Physics"));
        Replace(engine->mScriptSystem, scripts = new Recording<ScriptSystem>(log, "Scripts"));
        Replace(engine->mAnimationSystem,
                animation = new Recording<AnimationSystem>(log, "Animation"));
        Replace(engine->mUISystem, ui = new Recording<UISystem>(log, "UI"));
        Replace(engine->mAudioSystem, new Recording<AudioSystem>(log, "Audio"));
        Replace(engine->mGraphicsSystem,
                graphics = new Recording<GraphicsSystem>(log, "Graphics", engine.get()));
    }

    // Runs one pass as if the previous one had lasted the given seconds.
    void PassAfter(float seconds)
    {
        engine->mTimeSystem->mMeasuredSeconds = seconds;
        engine->mTimeSystem->mFrameSeconds = seconds;
        engine->RunPass();
    }

    // The calls of a pass that owes n steps; `ran` gives the steps of the systems that ran fewer.
    static CallLog Expected(int n, const std::map<std::string, int>& ran = {})
    {
        CallLog calls;
        if (n > 0)
            calls = {"App", "Debug", "Events", "Input"};
        auto repeat = [&](const char* name) {
            auto fewer = ran.find(name);
            for (int i = 0; i < (fewer == ran.end() ? n : fewer->second); ++i)
                calls.push_back(name);
        };
        repeat("Physics");
        repeat("Scripts");
        repeat("Animation");
        repeat("UI");
        if (n > 0) {
            calls.push_back("Audio");
            calls.push_back("Graphics");
        }
        return calls;
    }

    CallLog log;
    Recording<ApplicationSystem>* app = nullptr;
    Recording<PhysicsSystem>* physics = nullptr;
    Recording<ScriptSystem>* scripts = nullptr;
    Recording<AnimationSystem>* animation = nullptr;
    Recording<UISystem>* ui = nullptr;
    Recording<GraphicsSystem>* graphics = nullptr;
};

TEST_F(FrameLoopTest, StepsTakenFromTheMeasuredSeconds)
{
    struct Case {
        float seconds;
        int steps;
    };
    // A stall beyond a second still gives 60 steps; so does one too long for a step to change
    // the float accumulator at all.
    for (Case c : {Case{0.0f, 0}, Case{0.05f, 2}, Case{1.0f, 60}, Case{2.5f, 60},
                   Case{1.0e7f, 60}}) {
        SCOPED_TRACE(c.seconds);
        log.clear();
        engine->mAccumulator = 0.0f;
        int swapsBefore = platform.swaps;
        // The counter agrees: the time between two passes with a step is the frame time.
        platform.AdvanceSeconds(c.seconds);
        PassAfter(c.seconds);
        EXPECT_EQ(log, Expected(c.steps));
        EXPECT_GE(engine->mAccumulator, 0.0f);
        EXPECT_LT(engine->mAccumulator, Engine::kFixedStep) << "the time beyond 60 steps is dropped";
        EXPECT_EQ(platform.swaps - swapsBefore, c.steps > 0 ? 1 : 0);
        if (c.steps > 0) {
            EXPECT_FLOAT_EQ(graphics->lastDt, c.seconds) << "graphics gets the real frame time";
            EXPECT_EQ(scripts->lastDt, Engine::kFixedStep);
        }
    }
}

TEST_F(FrameLoopTest, RemainderStaysInTheAccumulator)
{
    PassAfter(0.05f);
    EXPECT_FLOAT_EQ(engine->mAccumulator, 0.016666664f);
    EXPECT_LT(engine->mAccumulator, Engine::kFixedStep);
    log.clear();
    PassAfter(0.0f);
    EXPECT_TRUE(log.empty());
    PassAfter(0.000002f);
    EXPECT_EQ(log, Expected(1)) << "the remainder and a little more make a whole step";
}

TEST_F(FrameLoopTest, FirstPassTakesNoStepAndReportsInfiniteFps)
{
    engine->mAccumulator = 0.0f;
    PassAfter(0.0f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(engine->mFrameTime, 0.0f);
    EXPECT_TRUE(std::isinf(engine->mFps));
}

// However the quit comes, the pass takes no step after the one in progress; what it does once
// per pass still runs, and the loop ends after it.
TEST_F(FrameLoopTest, QuitEndsThePassAfterTheStepInProgress)
{
    const auto exitGame = [this] {
        engine->ExitGame();
    };
    // A window close, SIGINT or SIGTERM: the platform queues a quit message.
    const auto quitMessage = [this] {
        platform.events.push_back(WindowEvent{WindowEvent::Type::Quit, 0, {}});
    };
    struct Case {
        const char* name;
        std::function<void()>* system; // the system's onUpdate that asks to quit
        int step; // in this step of that system
        std::function<void()> quit;
        std::map<std::string, int> ran;
    };
    const Case cases[] = {
        {"quit message in the first physics step", &physics->onUpdate, 1, quitMessage,
         {{"Physics", 1}, {"Scripts", 0}, {"Animation", 0}, {"UI", 0}}},
        {"quit message in a later physics step", &physics->onUpdate, 3, quitMessage,
         {{"Physics", 3}, {"Scripts", 0}, {"Animation", 0}, {"UI", 0}}},
        {"ExitGame in a script step", &scripts->onUpdate, 2, exitGame,
         {{"Scripts", 2}, {"Animation", 0}, {"UI", 0}}},
        {"quit message in the last animation step", &animation->onUpdate, 5, quitMessage,
         {{"UI", 0}}},
        {"ExitGame in a UI step", &ui->onUpdate, 4, exitGame, {{"UI", 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        platform.events.clear();
        engine->mIsRunning = true;
        engine->mAccumulator = 0.0f;
        int calls = 0;
        *c.system = [&] {
            if (++calls == c.step)
                c.quit();
        };
        PassAfter(5.5f * Engine::kFixedStep);
        *c.system = nullptr;
        EXPECT_FALSE(engine->mIsRunning);
        EXPECT_EQ(log, Expected(5, c.ran));
    }

    // A quit taken with the pass's window messages leaves the pass no step at all.
    log.clear();
    engine->mIsRunning = true;
    engine->mAccumulator = 0.0f;
    quitMessage();
    PassAfter(0.05f);
    EXPECT_FALSE(engine->mIsRunning);
    EXPECT_EQ(log, Expected(2, {{"Physics", 0}, {"Scripts", 0}, {"Animation", 0}, {"UI", 0}}));
}

// The quit guard ends scripts only for a quit from outside them, which it is told by name; after
// a script's own ExitGame the pass runs to its end.
TEST_F(FrameLoopTest, OnlyQuitsFromOutsideTheScriptsAreNamedForTheQuitGuard)
{
    engine->ExitGame();
    EXPECT_EQ(engine->PendingQuit(), "") << "ExitGame must leave the hook that called it running";
    platform.events.push_back(WindowEvent{WindowEvent::Type::Quit, 0, {}});
    EXPECT_EQ(engine->PendingQuit(), Platform::kWindowClosed);
    platform.events.clear();
    // The editor's exit, which asks the watchdog as every quit from outside does.
    QuitWatchdog::Ask("the editor's Exit Engine");
    EXPECT_EQ(engine->PendingQuit(), "the editor's Exit Engine");
    QuitWatchdog::Reset();
}

TEST_F(FrameLoopTest, RunEndsAfterThePassThatQuit)
{
    scripts->onUpdate = [this] {
        engine->ExitGame();
    };
    engine->mTimeSystem->mMeasuredSeconds = 0.05f;
    engine->Run();
    EXPECT_FALSE(engine->mIsRunning);
    EXPECT_EQ(log, Expected(2, {{"Scripts", 1}, {"Animation", 0}, {"UI", 0}}));
}

TEST_F(FrameLoopTest, SceneChangeReportedOncePerChange)
{
    SceneManager& scenes = *engine->mSceneManager;
    Scene* editorScene = scenes.mCurrentScene;
    scenes.mScenes.push_back(std::make_unique<Scene>("Level1"));
    scenes.mNextScene = scenes.mScenes.back().get();

    testing::internal::CaptureStdout();
    PassAfter(0.02f);
    PassAfter(0.02f);
    std::string out = testing::internal::GetCapturedStdout();

    const std::string line = "[Scene] Scene Changed! [FROM] EDITOR_SCENE [TO] Level1\n";
    EXPECT_NE(out.find(line), std::string::npos);
    EXPECT_EQ(out.find(line), out.rfind(line)) << "printed once";
    EXPECT_EQ(scenes.mCurrentScene, scenes.mNextScene);
    EXPECT_EQ(scenes.mPreviousScene, editorScene);
}

TEST_F(FrameLoopTest, PassesAreMeasuredWithTheCounter)
{
    TimeSystem& time = *engine->mTimeSystem;
    scripts->onUpdate = [this] {
        platform.AdvanceSeconds(0.25);
    };
    PassAfter(0.02f);
    EXPECT_FLOAT_EQ(time.mMeasuredSeconds, 0.25f);
    EXPECT_EQ(time.mFrameSeconds, time.mMeasuredSeconds);

    scripts->onUpdate = nullptr;
    uint64_t framesBefore = time.mFrameCount;
    float elapsedBefore = time.mTimeElapsed;
    engine->RunPass();
    EXPECT_EQ(time.mFrameCount, framesBefore + 1);
    EXPECT_FLOAT_EQ(time.GetDeltaTime(), 0.25f);
    EXPECT_FLOAT_EQ(time.GetTimeElapsed(), elapsedBefore + 0.25f);
    EXPECT_FLOAT_EQ(engine->mFrameTimeMs, 250.0f);
    EXPECT_FLOAT_EQ(engine->mFps, 4.0f);
}

// On the real counter, with the passes between steps returning at once as they do: the deltas
// that the passes with a step read add up to the wall time of the run, the elapsed time is that
// wall time too, and the editor's frame time is the delta. The run lasts a known wall time
// whatever the load, and a busy machine only makes its passes fewer.
TEST_F(FrameLoopTest, ClocksFollowTheWallTimeOfARun)
{
    using Clock = std::chrono::steady_clock;
    PerformanceCounter::SetSource(nullptr);
    ::testing::internal::CaptureStdout();
    engine->mTimeSystem->Init();
    ::testing::internal::GetCapturedStdout();
    const TimeSystem& time = *engine->mTimeSystem;

    double deltas = 0.0;
    uint64_t countedPass = 0;
    int stepPasses = 0;
    double wallAtLastStep = 0.0;
    float elapsedAtLastStep = 0.0f;
    const Clock::time_point start = Clock::now();
    physics->onUpdate = [&] {
        if (time.mFrameCount == countedPass)
            return;
        countedPass = time.mFrameCount;
        ++stepPasses;
        deltas += time.GetDeltaTime();
        elapsedAtLastStep = time.GetTimeElapsed();
        wallAtLastStep = std::chrono::duration<double>(Clock::now() - start).count();
        EXPECT_EQ(engine->mFrameTime, time.GetDeltaTime());
        EXPECT_FLOAT_EQ(engine->mFps, 1.0f / time.GetDeltaTime());
    };
    while (Clock::now() - start < std::chrono::milliseconds(1500))
        engine->RunPass();
    physics->onUpdate = nullptr;

    ASSERT_GE(stepPasses, 2);
    EXPECT_GE(wallAtLastStep, 1.0);
    EXPECT_NEAR(deltas, wallAtLastStep, wallAtLastStep / 10) << stepPasses << " passes stepped";
    EXPECT_NEAR(elapsedAtLastStep, wallAtLastStep, wallAtLastStep / 10);
}

TEST_F(FrameLoopTest, ProfilerScopesSampleEveryPass)
{
    PassAfter(0.0f);
    auto& history = engine->mProfilerSystem->mHistory;
    EXPECT_EQ(history.count("Physics System"), 1u);
    EXPECT_EQ(history.count("Scripting System"), 1u);
    EXPECT_EQ(history.count("Windows System"), 0u) << "no step, no window messages";
}

// A script stand-in on a UI object: it writes down what a reader sees at each of its per-pass
// and per-step hooks, and which of the button's mouse hooks it gets.
class InputProbe : public IBehavior {
public:
    IComponent* Clone() const override { return nullptr; }
    COMPONENT_TYPES GetType() const override { return SCRIPT; }
    void PausedUpdate(float) override { (*seen)["PausedUpdate"] += (*read)() + "|"; }
    void Update(float) override { (*seen)["Update"] += (*read)() + "|"; }
    void OnMouseDown() override { mouseHooks += "Down "; }
    void OnMouseDrag() override { mouseHooks += "Drag "; }
    void OnMouseUp() override { mouseHooks += "Up "; }

    std::map<std::string, std::string>* seen = nullptr;
    std::function<std::string()>* read = nullptr;
    std::string mouseHooks;
};

// Passes of three steps with the input read by every consumer: each per-step system and the
// probe's hooks write what `read` answers into `seen`, one "|"-ended entry per call.
class InputStepsTest : public FrameLoopTest {
protected:
    void SetUp() override
    {
        FrameLoopTest::SetUp();
        // The replacement input system starts as the engine's own did, with the pads and cursor.
        testing::internal::CaptureStdout();
        engine->mInputSystem->Init();
        engine->mFactory->ChangeScene("");
        testing::internal::GetCapturedStdout();
        physics->onUpdate = [this] {
            seen["Physics"] += read() + "|";
        };
        animation->onUpdate = [this] {
            seen["Animation"] += read() + "|";
        };
        ui->onUpdate = [this] {
            seen["UI"] += read() + "|";
        };
        scripts->scriptsRunning = true;

        // A 100 x 50 UI button at the centre of the client area, with the cursor on it.
        Scene& live = engine->mFactory->GetLiveScene();
        GameObject& button = *live.GetObjectHolder().Get(live.CreateGameObject());
        button.AddComponent<TransformComponent>()->scale = {100.0f, 50.0f, 1.0f};
        button.AddComponent<UIComponent>();
        probe.seen = &seen;
        probe.read = &read;
        button.AttachBehavior(&probe);
        platform.cursorX = platform.clientWidth / 2;
        platform.cursorY = platform.clientHeight / 2;
        platform.padConnected[0] = true;
    }

    // One pass of three steps; what each consumer saw, with the view after the pass.
    std::map<std::string, std::string> ThreeStepPass()
    {
        seen.clear();
        probe.mouseHooks.clear();
        engine->mAccumulator = 0.0f;
        PassAfter(3.5f * Engine::kFixedStep);
        seen["after the pass"] = read() + "|";
        return seen;
    }

    std::map<std::string, std::string> seen;
    std::function<std::string()> read;
    InputProbe probe;
};

TEST_F(InputStepsTest, PressAndReleaseReachEachConsumerInItsFirstStepOnly)
{
    InputSystem& input = *engine->mInputSystem;
    const Gamepad& pad = input.mGamepads[0];
    const int padA = static_cast<int>(EGAMEPAD_BUTTON::A);
    auto key = [this](int code) {
        return [this, code](bool down) {
            platform.keys[code] = down ? 0x80 : 0;
        };
    };
    // A tap goes down and up between two passes; pads are polled, so they have none.
    auto tap = [this](int code) {
        return [this, code] {
            platform.PressKey(code);
            platform.ReleaseKey(code);
        };
    };
    const struct {
        const char* name;
        std::function<void(bool)> set;
        std::function<std::string()> read;
        std::function<void()> tap;
    } inputs[] = {
        {"key A", key('A'),
         [&] {
             return KeyEdges(input, 'A');
         },
         tap('A')},
        {"left mouse button", key(1),
         [&] {
             return KeyEdges(input, 1);
         },
         tap(1)},
        {"right mouse button", key(2),
         [&] {
             return KeyEdges(input, 2);
         },
         tap(2)},
        {"pad button A", [this](bool down) { platform.pads[0].buttons = down ? 0x1000 : 0; },
         [&] {
             return PadEdges(pad, padA);
         },
         nullptr},
    };
    // The per-step consumers see the edge in their first step, the held state in every one; the
    // once-per-pass hook and whatever runs after the steps see the edge too.
    auto expected = [](const std::string& edge, const std::string& held) {
        const std::string steps = edge + "|" + held + "|" + held + "|";
        return std::map<std::string, std::string>{
            {"Physics", steps}, {"PausedUpdate", edge + "|"},
            {"Update", steps},  {"Animation", steps},
            {"UI", steps},      {"after the pass", edge + "|"}};
    };
    for (const auto& in : inputs) {
        SCOPED_TRACE(in.name);
        read = in.read;
        in.set(true);
        EXPECT_EQ(ThreeStepPass(), expected("TH", "H"));
        EXPECT_EQ(ThreeStepPass(), expected("H", "H"));
        in.set(false);
        EXPECT_EQ(ThreeStepPass(), expected("R", ""));
        EXPECT_EQ(ThreeStepPass(), expected("", ""));
        if (!in.tap)
            continue;
        // A tap is a press of the first step only, not a hold of the whole pass.
        in.tap();
        EXPECT_EQ(ThreeStepPass(), expected("TH", ""));
        EXPECT_EQ(ThreeStepPass(), expected("R", ""));
    }
}

TEST_F(InputStepsTest, ButtonGetsOneDownAndOneUpPerClick)
{
    read = [] {
        return std::string();
    };
    platform.keys[1] = 0x80;
    ThreeStepPass();
    EXPECT_EQ(probe.mouseHooks, "Down Drag Drag Drag ");
    ThreeStepPass();
    EXPECT_EQ(probe.mouseHooks, "Drag Drag Drag ");
    platform.keys[1] = 0;
    ThreeStepPass();
    EXPECT_EQ(probe.mouseHooks, "Up ");
    // A click inside one pass: down and one drag now, up in the next.
    platform.PressKey(1);
    platform.ReleaseKey(1);
    ThreeStepPass();
    EXPECT_EQ(probe.mouseHooks, "Down Drag ");
    ThreeStepPass();
    EXPECT_EQ(probe.mouseHooks, "Up ");
}

class EngineStartTest : public EngineFixture {};

TEST_F(EngineStartTest, GameModeRequestsTheLogoSceneAndPlays)
{
    EXPECT_TRUE(engine->mIsGameMode);
    EXPECT_TRUE(engine->mIsRunning);
    EXPECT_TRUE(engine->mEditorSystem->playing);
    EXPECT_EQ(engine->mFactory->GetRequestedScenePath(), "resource/scene/logo.scene");
    EXPECT_TRUE(platform.fullScreen) << "the engine always switches to full screen";
    EXPECT_EQ(engine->mSystems.size(), 11u);
    EXPECT_EQ(engine->mSystems.front(), engine->mDebugSystem);
    EXPECT_EQ(engine->mSystems.back(), engine->mAudioSystem);
}

// The systems below the editor read play, pause and step through the engine.
TEST_F(EngineStartTest, GatesFollowTheEditorsFlags)
{
    struct Case {
        bool playing, paused, step;
    };
    const Case cases[] = {{false, false, false},
                          {true, false, false},
                          {true, true, false},
                          {true, true, true},
                          {false, true, true}};
    EditorSystem& editor = *engine->mEditorSystem;
    for (const Case& c : cases) {
        editor.playing = c.playing;
        editor.paused = c.paused;
        editor.step = c.step;
        SCOPED_TRACE(testing::Message() << c.playing << c.paused << c.step);
        EXPECT_EQ(engine->IsPlaying(), c.playing);
        EXPECT_EQ(engine->SimulationGateOpen(), editor.SimulationGateOpen());
        EXPECT_EQ(engine->ScriptGateOpen(), editor.ScriptGateOpen());
    }
    engine->SetPaused(true);
    EXPECT_TRUE(editor.paused);
    engine->SetPaused(false);
    EXPECT_FALSE(editor.paused);
}

class EditorStartTest : public EngineFixture {
protected:
    void SetUp() override
    {
        commandLine = {"--editor"};
        EngineFixture::SetUp();
    }
};

TEST_F(EditorStartTest, EditorFlagLeavesTheSceneEmptyAndNotPlaying)
{
    EXPECT_FALSE(engine->mIsGameMode);
    EXPECT_FALSE(engine->mEditorSystem->playing);
    EXPECT_TRUE(engine->mFactory->GetRequestedScenePath().empty());
}

TEST(EngineMainTest, WindowFailureEndsTheStartWithAnError)
{
    FakePlatform platform;
    platform.canCreateWindow = false;
    PerformanceCounter::SetSource(&platform);
    testing::internal::CaptureStderr();
    int code = EngineMain(platform, {});
    std::string err = testing::internal::GetCapturedStderr();
    PerformanceCounter::SetSource(nullptr);
    EXPECT_NE(code, 0);
    EXPECT_EQ(gEngine, nullptr);
    EXPECT_NE(err.find("[App][ERROR] hWnd is nullptr !"), std::string::npos);
    EXPECT_NE(err.find("[App][ERROR] InitInstance() Failed !"), std::string::npos);
}

TEST(EngineMainTest, QuitMessageEndsTheRunWithExitCodeZero)
{
    FakePlatform platform;
    platform.events.push_back(WindowEvent{WindowEvent::Type::Quit, 0, {}});
    // Every counter read moves time on, so passes take steps.
    struct TickingClock : CounterSource {
        uint64_t now = 0;
        uint64_t Counter() override { return now += 10000000; }
        uint64_t Frequency() override { return 1000000000; }
    } clock;
    PerformanceCounter::SetSource(&clock);
    testing::internal::CaptureStdout();
    int code = EngineMain(platform, {});
    std::string out = testing::internal::GetCapturedStdout();
    PerformanceCounter::SetSource(nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(gEngine, nullptr);
    size_t start = out.find("[Engine] Initializing Game Engine");
    size_t exit = out.find("Exiting Game Engine");
    size_t last = out.find("[Scene Manager] Shutdown");
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(exit, std::string::npos);
    ASSERT_NE(last, std::string::npos);
    EXPECT_LT(start, exit);
    EXPECT_LT(exit, last);
}

// An error that escapes every protected call (here one raised straight from the frame loop)
// reaches the Lua panic handler, which reports it; the run ends and shuts down with its lines.
TEST(EngineMainTest, ALuaPanicEndsTheRunWithItsShutdown)
{
    FakePlatform platform;
    struct PanickingClock : CounterSource {
        uint64_t now = 0;
        bool raised = false;
        uint64_t Counter() override
        {
            if (gEngine && gEngine->mIsRunning && !raised) {
                raised = true;
                lua_State* L = Lua::LuaState::Global().Handle();
                lua_pushstring(L, "escaped");
                lua_error(L);
            }
            return now += 10000000;
        }
        uint64_t Frequency() override { return 1000000000; }
    } clock;
    PerformanceCounter::SetSource(&clock);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = 0;
    // On a thread of its own: the test runner's catch-all would take the error before the
    // handler, where the program has none.
    std::thread([&] { code = EngineMain(platform, {}); }).join();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    PerformanceCounter::SetSource(nullptr);
    lua_settop(Lua::LuaState::Global().Handle(), 0);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(gEngine, nullptr);
    EXPECT_NE(err.find("[Lua] PANIC: unprotected error in call to Lua API (escaped)"),
              std::string::npos)
        << err;
    const size_t exit = out.find("Exiting Game Engine");
    ASSERT_NE(exit, std::string::npos) << out;
    EXPECT_NE(out.find("[Scene Manager] Shutdown", exit), std::string::npos) << out;
}

} // namespace
} // namespace Vessin
