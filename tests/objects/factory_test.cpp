/*
 * Drives the object factory through a full engine built by EngineFixture, checking scene changes,
 * timed removals, object creation and the scene manager that forwards to it. Each test gets a
 * fresh folder holding a copy of the hierarchy fixture as the level scene, plus an empty Lua
 * script. The fixture discards start-up and shut-down output, so Update can compare exactly what
 * one factory step prints. ChangeScene only records a request and sends an OnSceneTransition at
 * once, which the TransitionCounter observes. The load itself happens inside the next Update.
 * StartSceneTest switches to game mode to check the scene requested at start-up.
 */
#include "tests/engine/enginefixture.h"
#include "tests/objects/scenetestfolder.h"

#include "editor/editorsystem.h"
#include "engine/events/eventmanager.h"
#include "engine/timesystem.h"
#include "graphics/graphicssystem.h"
#include "objects/factory.h"
#include "objects/onscenetransition.h"
#include "objects/scenemanager.h"
#include "scripting/scriptsystem.h"

#include <memory>
#include <string>
#include <vector>

namespace Vessin {
namespace {

// The scene holds three objects, the first named "Parent" and the third carrying the camera, as
// the tests below check.
const std::string kFixture = std::string(VESSIN_FIXTURES_DIR) + "/scenes/hierarchy.scene";
// The fixture's copy is written to this relative path and later requested by it, so it resolves
// inside the test folder.
const std::string kLevel = "resource/scene/level.scene";

// Subscribed in SetUp and never reset, so each test's count starts at zero and counts only the
// announcements that test causes.
struct TransitionCounter {
    void On(const OnSceneTransition&) { ++count; }
    int count = 0;
};

// An engine in editor mode (no start scene unless gameMode) whose working directory is a fresh
// folder.
class FactoryTest : public EngineFixture {
protected:
    // Order matters: the files and the command line must be in place before EngineFixture::SetUp,
    // because the engine reads them while starting.
    void SetUp() override
    {
        folder = std::make_unique<SceneTestFolder>();
        // Copies the fixture's text so the tests load it by a path inside the folder.
        folder->Write(kLevel, ReadWholeFile(kFixture));
        folder->Write("resource/scripts/spinner.lua", "function Update(dt) end\n");
        // Hook for subclasses to add files before the engine starts; StartSceneTest uses it for
        // the logo scene.
        WriteFiles();
        // gameMode can only be changed in a subclass constructor, which runs before SetUp; without
        // "--editor" the engine starts in game mode and requests its start scene.
        if (!gameMode)
            commandLine = {"--editor"};
        ::testing::internal::CaptureStdout();
        // Start-up output is captured and thrown away so that later captures hold only what the
        // test itself triggers.
        EngineFixture::SetUp();
        ::testing::internal::GetCapturedStdout();
        // Subscribing needs the event manager, which exists only after the base SetUp.
        engine->mEventManager->Subscribe(&transitions, &TransitionCounter::On);
    }

    // Shut-down output is discarded the same way; the folder is removed only after the engine has
    // stopped.
    void TearDown() override
    {
        ::testing::internal::CaptureStdout();
        EngineFixture::TearDown();
        ::testing::internal::GetCapturedStdout();
        folder.reset();
    }

    virtual void WriteFiles() {}

    Factory& GetFactory() { return *engine->mFactory; }
    Scene& Live() { return GetFactory().GetLiveScene(); }
    // Dereferences without a check, so the id must name a slot of the live scene.
    GameObject& Object(int32_t id) { return *Live().GetObjectHolder().Get(id); }

    // One factory update of one step; returns what it printed.
    std::string Update()
    {
        ::testing::internal::CaptureStdout();
        // Exactly one fixed step per call, so timers in the tests advance by Engine::kFixedStep
        // each time.
        GetFactory().Update(Engine::kFixedStep);
        return ::testing::internal::GetCapturedStdout();
    }

    // Read by SetUp, so it must be set in a constructor to have any effect.
    bool gameMode = false;
    std::unique_ptr<SceneTestFolder> folder;
    TransitionCounter transitions;
};

TEST_F(FactoryTest, RequestedSceneIsAnnouncedAtOnceAndLoadedByTheNextUpdate)
{
    // The request alone stores the path and fires the event; the live scene stays empty and
    // scripts do not run until Update.
    GetFactory().ChangeScene(kLevel);
    EXPECT_EQ(transitions.count, 1);
    EXPECT_EQ(GetFactory().GetRequestedScenePath(), kLevel);
    EXPECT_EQ(Live().GetObjectHolder().Size(), 0u) << "nothing happens before the update";
    EXPECT_FALSE(engine->mScriptSystem->scriptsRunning);

    // A valid load prints nothing. Afterwards the camera on object 2 is both the active and the
    // scene camera, and the request is cleared, so a second Update does not reload.
    EXPECT_EQ(Update(), "");
    ASSERT_EQ(Live().GetObjectHolder().Size(), 3u);
    EXPECT_EQ(Object(0).mName, "Parent");
    EXPECT_TRUE(engine->mScriptSystem->scriptsRunning) << "the start pass ran";
    CameraSystem& cameras = engine->mGraphicsSystem->mCameraSystem;
    EXPECT_EQ(cameras.GetActiveCamera(), Object(2).GetComponentCamera());
    EXPECT_EQ(cameras.mSceneCamera, Object(2).GetComponentCamera());
    EXPECT_TRUE(GetFactory().GetRequestedScenePath().empty());
    EXPECT_EQ(transitions.count, 1) << "the event is sent by the request only";

    EXPECT_EQ(Update(), "");
    EXPECT_EQ(Live().GetObjectHolder().Size(), 3u) << "a done change does not load again";
}

// A file that may yet appear or be fixed is tried again every update; one larger than the pools
// would fail the same way each time, so it is reported once and the request dropped.
TEST_F(FactoryTest, FailingSceneIsRetriedEveryUpdateUnlessItIsTooLarge)
{
    // The loop bound is inclusive, giving ObjectHolder::kCapacity + 1 objects, one more than a
    // scene holds, so the load fails on size rather than on syntax.
    std::string tooLarge = R"({"Scene": [)";
    for (uint64_t i = 0; i <= ObjectHolder::kCapacity; ++i)
        tooLarge += std::string(i ? ", " : "") + R"({"Name": "N", "Tag": "", "Prefab": ""})";
    folder->Write("resource/scene/large.scene", tooLarge + "]}");
    // Each case has the path, the start of the message its failing update prints, and whether the
    // request is kept for another try.
    struct Case {
        std::string path;
        std::string report;
        bool retried;
    } cases[] = {
        {"resource/scene/missing.scene",
         "[Serialization][ERROR] JSON Parse Error! File is Invalid or Corrupted!\n"
         "File is : resource/scene/missing.scene\n",
         true},
        {"resource/scene/large.scene",
         "[Serialization][ERROR] resource/scene/large.scene is too large: a scene holds at most "
         "8192 game objects.\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        GetFactory().ChangeScene(c.path);
        for (int i = 0; i < 2; ++i) {
            const std::string out = Update();
            // rfind at position 0 tests for a prefix. The report must appear on the first update,
            // and on the second only when the request was kept.
            EXPECT_EQ(out.rfind(c.report, 0) == 0, i == 0 || c.retried) << out;
            EXPECT_EQ(GetFactory().GetRequestedScenePath(), c.retried ? c.path : "");
        }
        EXPECT_FALSE(engine->mScriptSystem->scriptsRunning);

        // Clearing the request keeps the cases apart; the final load shows the factory still works
        // after both failures.
        GetFactory().ChangeScene("");
        EXPECT_EQ(Update(), "") << "an empty request cancels";
    }

    GetFactory().ChangeScene(kLevel);
    EXPECT_EQ(Update(), "");
    EXPECT_EQ(Live().GetObjectHolder().Size(), 3u);
}

TEST_F(FactoryTest, ChangingToTheRunningSceneLoadsItAgain)
{
    GetFactory().ChangeScene(kLevel);
    Update();
    // A rename and an extra object in the running scene must vanish: requesting the same path
    // rebuilds from the file instead of keeping what is live.
    Object(0).mName = "Renamed";
    Live().CreateGameObject();
    GetFactory().ChangeScene(kLevel);
    Update();
    EXPECT_EQ(Live().GetObjectHolder().Size(), 3u);
    EXPECT_EQ(Object(0).mName, "Parent");
}

TEST_F(FactoryTest, SceneWithoutCameraGetsADefaultCamera)
{
    // The only object has a camera but no transform. The factory therefore adds a "Default Camera"
    // object, holding a transform and then a camera, and makes its camera active.
    folder->Write("resource/scene/dark.scene",
                  R"({"Scene": [{"Name": "Lonely", "Tag": "", "Prefab": "",
                                 "Components": {"Camera": {"Enabled": true, "FarClipPlane": 250,
                                 "FieldOfView": 45, "Height": 9, "NearClipPlane": 0.5,
                                 "Width": 16}}}]})");
    GetFactory().ChangeScene("resource/scene/dark.scene");
    EXPECT_EQ(Update(), "[Scene] Default Camera not found in this scene!\n"
                        "[Scene] A scene must have at least one usable camera!\n"
                        "[Scene] Adding a default camera for this scene!\n")
        << "a camera without a transform does not count";
    ASSERT_EQ(Live().GetObjectHolder().Size(), 2u);
    GameObject& added = Object(1);
    EXPECT_EQ(added.mName, "Default Camera");
    ASSERT_EQ(added.mComponents.size(), 2u);
    EXPECT_EQ(added.mComponents[0]->GetType(), TRANSFORM);
    EXPECT_EQ(added.mComponents[1]->GetType(), CAMERA);
    EXPECT_EQ(engine->mGraphicsSystem->mCameraSystem.GetActiveCamera(), added.GetComponentCamera());
}

TEST_F(FactoryTest, TimedRemovalsCountDownOncePerUpdate)
{
    // In editor mode the live scene starts empty, so these are its first two slots.
    const int32_t soon = Live().CreateGameObject();
    const int32_t now = Live().CreateGameObject();
    GetFactory().RemoveGameObjectTimed(0.05f, soon);
    GetFactory().RemoveGameObjectTimed(0.0f, now);

    Update();
    EXPECT_EQ(Object(now).mState, kStateDestroyed) << "a removal of 0 s fires in the next update";
    // After two steps about one step of the 0.05 s delay is left, still above 0, so the object
    // lives; the third step brings it to zero or below.
    Update();
    EXPECT_EQ(Object(soon).mState, kStateAlive);
    Update();
    EXPECT_EQ(Object(soon).mState, kStateDestroyed) << "0.05 - 3/60 is not above 0";
    EXPECT_TRUE(GetFactory().GetTimedRemovals().empty());

    // A negative id is refused at once: nothing is queued, and the refusal is written to the
    // engine log.
    GetFactory().RemoveGameObjectTimed(1.0f, -1);
    EXPECT_TRUE(GetFactory().GetTimedRemovals().empty());
    EXPECT_NE(ReadWholeFile("temp/engine.log")
                  .find("RemoveGameObjectTimed: Trying to remove an invalid index."),
              std::string::npos);

    GetFactory().RemoveGameObjectTimed(0.0f, 5000);
    Update();
    EXPECT_TRUE(GetFactory().GetTimedRemovals().empty())
        << "an id outside the slots is dropped quietly";
}

TEST_F(FactoryTest, TimedRemovalSparesTheObjectThatReusedItsSlot)
{
    const int32_t old = Live().CreateGameObject();
    GetFactory().RemoveGameObjectTimed(0.5f, old);
    // The object is removed at once while its timed removal is still pending, so the slot can be
    // reused before the timer ends.
    GetFactory().RemoveGameObject(old);
    // kReuseAge + 1 updates age the freed slot enough for CreateEmptyGameObject to hand it out
    // again.
    for (int i = 0; i <= ObjectHolder::kReuseAge; ++i)
        Update();
    const int32_t reused = GetFactory().CreateEmptyGameObject();
    ASSERT_EQ(reused, old) << "the slot is handed out again";
    Object(reused).mName = "Newcomer";

    // The pending entry is gone by the end of these steps, yet the newcomer in the old slot is
    // still alive and still found by name.
    for (int i = 0; i < 30; ++i)
        Update();
    EXPECT_TRUE(GetFactory().GetTimedRemovals().empty());
    EXPECT_EQ(Object(reused).mState, kStateAlive);
    EXPECT_EQ(GetFactory().FindGameObjectByName("Newcomer"), &Object(reused));
}

TEST_F(FactoryTest, SceneChangeDropsThePendingTimedRemovals)
{
    GetFactory().ChangeScene(kLevel);
    Update();
    // The removal is queued against the old scene's object 0 and must not survive the reload,
    // where id 0 belongs to a newly built object.
    GetFactory().RemoveGameObjectTimed(0.0f, 0);
    GetFactory().ChangeScene(kLevel);
    Update();
    EXPECT_EQ(Object(0).mState, kStateAlive) << "the new scene's object 0 is another object";
    EXPECT_TRUE(GetFactory().GetTimedRemovals().empty());
}

TEST_F(FactoryTest, CreateRemoveAndLookUpObjectsOfTheLiveScene)
{
    // CreateGameObject gives a transform at the origin with unit scale and zero rotation, plus a
    // sprite; CreateEmptyGameObject gives no components.
    const int32_t full = GetFactory().CreateGameObject();
    ASSERT_EQ(Object(full).mComponents.size(), 2u);
    TransformComponent* transform = Object(full).GetComponentTransform();
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->position, glm::vec3(0.0f));
    EXPECT_EQ(transform->scale, glm::vec3(1.0f));
    EXPECT_EQ(transform->rotation, glm::vec3(0.0f));
    EXPECT_NE(Object(full).GetComponentGraphics(), nullptr);

    const int32_t empty = GetFactory().CreateEmptyGameObject();
    EXPECT_TRUE(Object(empty).mComponents.empty());
    EXPECT_EQ(GetFactory().GetGameObject(empty), &Object(empty));
    // GetGameObject returns nullptr both for a negative id and for the unused slot just after the
    // last created one.
    EXPECT_EQ(GetFactory().GetGameObject(-1), nullptr);
    EXPECT_EQ(GetFactory().GetGameObject(empty + 1), nullptr);

    // Returns true even for an id that has no object. A removed object is only marked destroyed
    // and not freed, so GetGameObject still returns it.
    EXPECT_TRUE(GetFactory().RemoveGameObject(empty + 100));
    EXPECT_TRUE(GetFactory().RemoveGameObject(full));
    EXPECT_EQ(Object(full).mState, kStateDestroyed);
    EXPECT_EQ(GetFactory().GetGameObject(full), &Object(full))
        << "destroyed objects stay reachable";
}

TEST_F(FactoryTest, SceneManagerForwardsChangesAndPauses)
{
    SceneManager& scenes = *engine->mSceneManager;
    // In editor mode the manager holds one scene, named EDITOR_SCENE. Its ChangeScene goes through
    // the factory, so the request and the event appear as with the factory's own call. Pausing and
    // unpausing toggle the editor system's flag.
    ASSERT_EQ(scenes.mScenes.size(), 1u);
    EXPECT_EQ(scenes.mCurrentScene->GetName(), "EDITOR_SCENE");
    scenes.ChangeScene(kLevel);
    EXPECT_EQ(GetFactory().GetRequestedScenePath(), kLevel);
    EXPECT_EQ(transitions.count, 1);
    scenes.PauseScene();
    EXPECT_TRUE(engine->mEditorSystem->paused);
    scenes.UnpauseScene();
    EXPECT_FALSE(engine->mEditorSystem->paused);
}

// Game mode asks for the logo scene at start-up; the first pass with a step loads it.
class StartSceneTest : public FactoryTest {
protected:
    // Setting gameMode in the constructor is what makes SetUp leave out "--editor".
    StartSceneTest() { gameMode = true; }
    void WriteFiles() override
    {
        // The start scene is requested at this path, so the hierarchy fixture is written there.
        folder->Write("resource/scene/logo.scene", ReadWholeFile(kFixture));
    }
};

TEST_F(StartSceneTest, FirstSteppedPassLoadsTheLogoScene)
{
    ASSERT_EQ(GetFactory().GetRequestedScenePath(), "resource/scene/logo.scene");

    // With zero measured and frame time the pass takes no fixed step, so the request stays
    // pending. A pass given exactly one kFixedStep then loads the logo scene, prints no
    // serialization message and starts the scripts.
    engine->mTimeSystem->mMeasuredSeconds = 0.0f;
    engine->mTimeSystem->mFrameSeconds = 0.0f;
    engine->RunPass();
    EXPECT_EQ(Live().GetObjectHolder().Size(), 0u)
        << "a pass without a step does not update the factory";

    engine->mTimeSystem->mMeasuredSeconds = Engine::kFixedStep;
    engine->mTimeSystem->mFrameSeconds = Engine::kFixedStep;
    ::testing::internal::CaptureStdout();
    engine->RunPass();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("[Serialization]"), std::string::npos) << out;
    EXPECT_EQ(Live().GetObjectHolder().Size(), 3u);
    EXPECT_TRUE(engine->mScriptSystem->scriptsRunning);
}

} // namespace
} // namespace Vessin
