/*
 * Exercises the editor system inside an editor-mode engine: Play and Stop with their snapshot,
 * selection pruning, scene changes while playing or editing, pause and step, event dispatch, and
 * collider refreshes while stopped. A log subscribed to the editor's event manager records event
 * order, and a table test checks the two gates alone on a bare EditorSystem. The last test runs a
 * game-mode engine to show the editor's update changes nothing there.
 */
#include "editorfixture.h"

#include "editor/displaygameobject.h"
#include "editor/editorevents.h"
#include "editor/editorsceneview.h"
#include "editor/editorsystem.h"
#include "engine/input/inputsystem.h"
#include "engine/profilersystem.h"
#include "engine/timesystem.h"
#include "graphics/graphicssystem.h"
#include "objects/factory.h"
#include "objects/gameobject.h"
#include "objects/transformcomponent.h"
#include "physics/rigidbodycomponent.h"
#include "scripting/scriptsystem.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <unistd.h>

namespace Vessin {
namespace {

namespace fs = std::filesystem;

// Records which editor events arrived, in order.
struct EventLog {
    // Names of the events received, in the order they were dispatched.
    std::vector<std::string> seen;
    void OnPlay(const EditorPlay&) { seen.push_back("Play"); }
    void OnStop(const EditorStop&) { seen.push_back("Stop"); }
    void OnPause(const EditorPause&) { seen.push_back("Pause"); }
    void OnStep(const EditorStep&) { seen.push_back("Step"); }
    void OnPlaySecond(const EditorPlay&) { seen.push_back("Play 2"); }
};

class EditorTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        EditorEventManager& events = *editor->eventManager;
        // Four handlers are subscribed in a fixed order; the second Play handler is added only by
        // the test on subscription order.
        events.Subscribe(&log, &EventLog::OnPlay);
        events.Subscribe(&log, &EventLog::OnStop);
        events.Subscribe(&log, &EventLog::OnPause);
        events.Subscribe(&log, &EventLog::OnStep);
    }

    // Calls an editor operation through a member-function pointer and returns what it printed to
    // stdout.
    std::string Captured(void (EditorSystem::*operation)())
    {
        EditorSystem& target = *editor;
        testing::internal::CaptureStdout();
        (target.*operation)();
        return testing::internal::GetCapturedStdout();
    }

    EventLog log;
};

TEST_F(EditorTest, EditorModeStartsStoppedWithAnEmptyScene)
{
    EXPECT_FALSE(editor->playing);
    EXPECT_TRUE(Live().GetCreatedObjects().empty());
    EXPECT_TRUE(editor->uiVisible);
    ASSERT_NE(editor->CurrentSceneView(), nullptr);
    EXPECT_EQ(editor->CurrentSceneView()->mScenePath, "") << "no scene is open yet";
}

// While stopped the colliders are refreshed once per pass, not at every step; they still follow
// every edit and undo made in the editor before the next Play, whatever the steps of the pass.
TEST_F(EditorTest, CollidersFollowEditsMadeWhileStopped)
{
    // The parent is made first as a separate root; the "parent" case links the two later.
    const int32_t parentId = MakeObject(0.0f, 0.0f);
    const int32_t id = MakeObject(1.0f, 2.0f);
    GameObject& object = *Live().GetObjectHolder().Get(id);
    object.AddComponent<RigidbodyComponent>();
    TransformComponent& transform = *object.GetComponentTransform();
    TransformComponent& parent = *Live().GetObjectHolder().Get(parentId)->GetComponentTransform();
    EditorCommandSystem& commands = editor->commandSystem;
    // Records one edit of the whole position, opened before the write and closed after, so Undo
    // restores the x from before.
    const auto edit = [&](float x) {
        commands.StartEdit(&transform.position);
        transform.position.x = x;
        commands.EndEdit();
    };
    // The body is found anew on each check, since the load case replaces the scene's objects.
    const auto firstBody = [this]() -> const RigidbodyComponent& {
        for (GameObject* created : Live().GetCreatedObjects())
            if (const RigidbodyComponent* body = created->GetComponentRigidbody())
                return *body;
        throw std::logic_error("the scene lost its body");
    };
    struct Case {
        const char* action;
        std::function<void()> act;
        int steps;
        float colliderX;
    };
    // Traced: the first pass gives 1, the edit 5; a pass with no step keeps 5 though x is 6, which
    // the next pass with steps catches up; undo gives 5, a direct write 7, and a parent at 10
    // gives 10 + 7 = 17.
    const Case cases[] = {
        {"first pass", [] {}, 1, 1.0f},
        {"an edit", [&] { edit(5.0f); }, 1, 5.0f},
        {"a pass with no step", [&] { edit(6.0f); }, 0, 5.0f},
        {"the next pass with steps", [] {}, 3, 6.0f},
        {"an undo", [&] { commands.Undo(); }, 3, 5.0f},
        {"a change in place, as a drag makes", [&] { transform.position.x = 7.0f; }, 2, 7.0f},
        {"a parent that moves it",
         [&] {
             // The link is written on both sides: the parent lists the child and the child names
             // the parent.
             Live().GetObjectHolder().Get(parentId)->AddChild(id);
             object.SetParent(parentId);
             parent.position.x = 10.0f;
         },
         1, 17.0f},
        {"a load of the same scene, whose bodies come with fresh colliders",
         [&] {
             ASSERT_TRUE(Live().Save("same.scene"));
             ASSERT_EQ(Live().Load("same.scene"), 0);
         },
         1, 17.0f},
    };
    for (const Case& c : cases) {
        c.act();
        // The accumulator is cleared and the measured time set to steps times the fixed step plus
        // 0.001 s, e.g. 3 steps give 3·kFixedStep + 0.001, so each pass asks for the case's number
        // of steps.
        engine->mAccumulator = 0.0f;
        engine->mTimeSystem->mMeasuredSeconds = c.steps * Engine::kFixedStep + 0.001f;
        engine->RunPass();
        EXPECT_FLOAT_EQ(firstBody().colliderTransform.position.x, c.colliderX)
            << "after " << c.action << ": while stopped, the first step of a pass must remake "
            << "every collider whose object, ancestors or collider changed";
        EXPECT_FALSE(editor->playing);
    }
}

TEST_F(EditorTest, PlayThenStopRestoresTheSceneAsItWasAtPlay)
{
    // The selection and inspector point at the object, so the test can check that Stop clears
    // them.
    int32_t id = MakeObject(1.0f, 2.0f);
    editor->selection = {id};
    DisplayGameObject::Instance().Inspect(id);

    ASSERT_TRUE(editor->Play());
    EXPECT_TRUE(editor->playing);
    EXPECT_TRUE(engine->mScriptSystem->scriptsRunning);
    // Play writes the scene to the snapshot path before play starts; the file holds the one
    // object.
    std::ifstream snapshot(EditorSystem::kPlaySnapshotPath);
    ASSERT_TRUE(snapshot.is_open());
    nlohmann::json saved = nlohmann::json::parse(snapshot);
    ASSERT_TRUE(saved["Scene"].is_array());
    EXPECT_EQ(saved["Scene"].size(), 1u);

    // What a game does while playing.
    Live().GetObjectHolder().Get(id)->GetComponentTransform()->position = {9.0f, 9.0f, 0.0f};
    // Made while playing, so it is not in the snapshot and must be gone after Stop.
    MakeObject(5.0f, 5.0f);

    // Stop reloads the snapshot, so the moved object is back at (1, 2) and the spawned one is
    // gone.
    editor->Stop();
    EXPECT_FALSE(editor->playing);
    EXPECT_FALSE(engine->mScriptSystem->scriptsRunning);
    ASSERT_EQ(Live().GetCreatedObjects().size(), 1u);
    const GameObject* restored = Live().GetCreatedObjects().front();
    EXPECT_EQ(restored->GetComponentTransform()->position, glm::vec3(1.0f, 2.0f, 0.0f));
    EXPECT_TRUE(editor->selection.empty()) << "the selection named objects of the old scene";
    EXPECT_EQ(DisplayGameObject::Instance().mSelectedId, -1) << "the inspector shows nothing";
    CameraSystem& cameras = engine->mGraphicsSystem->mCameraSystem;
    // Stop also puts back the editor camera and the graphics factors.
    EXPECT_EQ(cameras.mActiveCamera, &cameras.mEditorCamera);
    EXPECT_EQ(engine->mGraphicsSystem->ppc.xfactor, 1.0f);
    EXPECT_EQ(engine->mGraphicsSystem->ppc.yfactor, 1.0f);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"Play", "Stop"}));
}

// The selection drops ids whose object is gone, and all ids once the scene is reloaded.
TEST_F(EditorTest, TheSelectionLosesWhatIsGoneAndWhatTheGameReplaced)
{
    const int32_t kept = MakeObject(0.0f, 0.0f);
    const int32_t gone = MakeObject(1.0f, 1.0f);
    editor->selection = {kept, gone};
    Live().RemoveGameObject(gone);
    // The editor's update prunes the removed id and keeps the one still alive.
    editor->Update();
    EXPECT_EQ(editor->selection, std::vector<int>{kept});

    // The same file is loaded again; its objects are new ones, so the old ids no longer name them.
    ASSERT_TRUE(Live().Save("same.scene"));
    ASSERT_EQ(Live().Load("same.scene"), 0);
    editor->Update();
    EXPECT_TRUE(editor->selection.empty()) << "the ids name the loaded scene's objects";
}

// A scene the running game switches to must not be written into the edited file.
TEST_F(EditorTest, WhileTheGamePlaysAnotherSceneTheEditedFileIsNotWrittenWithIt)
{
    MakeObject(1.0f, 2.0f);
    EditorSceneView& view = *editor->CurrentSceneView();
    ASSERT_TRUE(view.SaveScene("edited.scene"));
    std::ofstream("other.scene") << R"({"Scene": [{"Name": "Other"}, {"Name": "More"}]})";
    const nlohmann::json atPlay = Live().ToJson();
    ASSERT_TRUE(editor->Play());
    testing::internal::CaptureStdout();
    // The request only takes effect at the factory's next update.
    engine->mFactory->ChangeScene("other.scene");
    engine->mFactory->Update(Engine::kFixedStep);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(Live().FindGameObject("Other"), nullptr);

    // The view saves the scene as at Play, not the scene the game loaded.
    view.Save();
    std::ifstream edited("edited.scene");
    EXPECT_EQ(nlohmann::json::parse(edited), atPlay) << "a save writes the scene as at Play";

    // A change the game asked for last is dropped with the game.
    engine->mFactory->ChangeScene("other.scene");
    // The change asked for just before Stop is dropped, so the update after Stop loads nothing.
    editor->Stop();
    engine->mFactory->Update(Engine::kFixedStep);
    EXPECT_EQ(Live().FindGameObject("Other"), nullptr);
    EXPECT_TRUE(view.SaveScene("edited.scene"));
}

// A scene change asked for while stopped with unsaved work waits for the view's question.
TEST_F(EditorTest, ASceneChangeAskedForWhileEditingOpensTheSceneAfterTheConfirmation)
{
    const int32_t id = MakeObject(1.0f, 2.0f);
    // Added through the commands, so the scene holds a change that is not in any file.
    editor->commandSystem.AddComponent<SpriteComponent>(Live().GetObjectHolder().Get(id));
    std::ofstream("other.scene") << R"({"Scene": [{"Name": "Other"}]})";
    // The request goes to the view on the editor's update; the factory's update then does not load
    // it itself.
    engine->mFactory->ChangeScene("other.scene");
    editor->Update();
    engine->mFactory->Update(Engine::kFixedStep);

    EditorSceneView& view = *editor->CurrentSceneView();
    EXPECT_TRUE(view.mPendingOpen) << "the unsaved sprite is asked about first";
    EXPECT_TRUE(view.mConfirmationPending);
    EXPECT_EQ(view.mPendingPath, "other.scene");
    EXPECT_EQ(Live().FindGameObject("Other"), nullptr);
    EXPECT_FALSE(engine->mScriptSystem->scriptsRunning) << "the editor does not start the game";

    // Discarding answers the question and opens the requested scene.
    view.Confirmed(EditorWindow::Answer::Discard);
    EXPECT_NE(Live().FindGameObject("Other"), nullptr);
    EXPECT_EQ(view.mScenePath, "other.scene");
}

// A folder sits where the snapshot file goes, so Play cannot write it and must refuse.
TEST_F(EditorTest, PlayRefusedWhenTheSnapshotCannotBeWritten)
{
    MakeObject(1.0f, 2.0f);
    // A folder where the snapshot file should be: the start may already have made temp/.
    std::filesystem::create_directories(std::string(EditorSystem::kPlaySnapshotPath) +
                                        "/in_the_way");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(editor->Play());
    std::string err = testing::internal::GetCapturedStderr();
    // The error names the snapshot path.
    EXPECT_NE(err.find("temp/tmp_editor_saved.scene"), std::string::npos) << err;
    EXPECT_FALSE(editor->playing);
    EXPECT_FALSE(engine->mScriptSystem->scriptsRunning);
    // A refused Play dispatches no events.
    EXPECT_TRUE(log.seen.empty());
}

// Each Pause flips the paused flag and prints the same line; Step sets a flag that the next editor
// update clears.
TEST_F(EditorTest, PauseFlipsAndStepLastsUntilTheNextEditorPass)
{
    EXPECT_EQ(Captured(&EditorSystem::Pause), "[Editor] Scene Paused\n");
    EXPECT_TRUE(editor->paused);
    EXPECT_EQ(Captured(&EditorSystem::Pause), "[Editor] Scene Paused\n");
    EXPECT_FALSE(editor->paused);

    EXPECT_EQ(Captured(&EditorSystem::Step), "[Editor] Scene Frame Stepped\n");
    EXPECT_TRUE(editor->step);
    editor->Update();
    EXPECT_FALSE(editor->step);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"Pause", "Pause", "Step"}));
}

TEST_F(EditorTest, StepIsClearedAlsoWhileTheEditorIsHidden)
{
    platform.keys[115] = 0x80; // F4
    // Pressing F4 and running the editor's update hides the editor.
    engine->mInputSystem->Update(Engine::kFixedStep);
    editor->Update();
    EXPECT_FALSE(editor->uiVisible);

    // F4 is let go first, so the update below reads no new press that would show the editor again.
    platform.keys[115] = 0;
    engine->mInputSystem->Update(Engine::kFixedStep);
    editor->Step();
    // Even hidden, the update clears the step flag set just before.
    editor->Update();
    EXPECT_FALSE(editor->step) << "a hidden editor must not leave the paused game running";
    EXPECT_FALSE(editor->uiVisible);

    // A fresh press of F4 shows the editor again.
    platform.keys[115] = 0x80;
    engine->mInputSystem->Update(Engine::kFixedStep);
    editor->Update();
    EXPECT_TRUE(editor->uiVisible) << "F4 brings the editor back";
}

// Events reach handlers only of their exact type, in the order they subscribed.
TEST_F(EditorTest, EditorEventsGoByExactTypeInSubscriptionOrder)
{
    editor->eventManager->Subscribe(&log, &EventLog::OnPlaySecond);
    editor->eventManager->Dispatch(EditorPlay{});
    editor->eventManager->Dispatch(EditorStep{});
    EXPECT_EQ(log.seen, (std::vector<std::string>{"Play", "Play 2", "Step"}));
}

// The rows follow one rule: the simulation runs when playing and either not paused or stepping;
// scripts run when not paused or stepping, playing or not.
TEST(SimulationGateTest, Table)
{
    struct Case {
        bool playing, paused, step;
        bool simulation, scripts;
    };
    const Case cases[] = {
        {false, false, false, false, true}, {false, true, false, false, false},
        {false, true, true, false, true},   {true, false, false, true, true},
        {true, true, false, false, false},  {true, true, true, true, true},
        {true, false, true, true, true},
    };
    for (const Case& c : cases) {
        // A bare EditorSystem, with no engine, is enough to test the two gates.
        EditorSystem editor;
        editor.playing = c.playing;
        editor.paused = c.paused;
        editor.step = c.step;
        // The trace shows the three inputs as digits, e.g. "110" for playing and paused without a
        // step.
        SCOPED_TRACE(testing::Message() << c.playing << c.paused << c.step);
        EXPECT_EQ(editor.SimulationGateOpen(), c.simulation);
        EXPECT_EQ(editor.ScriptGateOpen(), c.scripts);
    }
}

// The plain engine fixture starts without "--editor", so the engine runs in game mode.
class GameModeEditorTest : public EngineFixture {};

TEST_F(GameModeEditorTest, GameModePlaysAndTheEditorStaysIdle)
{
    EditorSystem& editor = *engine->mEditorSystem;
    // In game mode the editor is already playing and the simulation gate is open.
    EXPECT_TRUE(editor.playing);
    EXPECT_TRUE(editor.SimulationGateOpen());
    platform.keys[115] = 0x80;
    engine->mInputSystem->Update(Engine::kFixedStep);
    editor.step = true;
    editor.Update();
    EXPECT_TRUE(editor.uiVisible) << "F4 does nothing in game mode";
    EXPECT_TRUE(editor.step) << "the editor's update touches nothing in game mode";
    // The editor system still appears once in the profiler's history.
    EXPECT_EQ(engine->mProfilerSystem->mHistory.count("Editor System"), 1u);
}

} // namespace
} // namespace Vessin
