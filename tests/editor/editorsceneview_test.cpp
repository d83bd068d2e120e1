/*
 * Drives an editor scene view against real files in the fixture's private folder: saving and
 * taking a path, opening with the unsaved-changes question, refusing files outside the game folder
 * unless the reach is widened, and keeping the unsaved-changes marker true to what the file holds.
 * The tests reach into the view's fields and answer the question themselves by clearing
 * mConfirmationPending and calling Confirmed, so no dialog is ever drawn. Edits go through the
 * editor's command system the way the inspector's drags do, or through Lua run on the global
 * state, and the marker is checked after each step.
 */
#include "editorfixture.h"

#include "editor/displaygameobject.h"
#include "editor/editorsceneview.h"
#include "engine/assertreport.h"
#include "graphics/animationsystem.h"
#include "graphics/graphicssystem.h"
#include "scripting/lua/luastate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace Vessin {
namespace {

namespace fs = std::filesystem;

// Gives each test the current scene view and helpers that find objects by name and change them as
// the inspector or a script would.
class SceneViewTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        view = editor->CurrentSceneView();
        // A fatal failure here stops the test before its body, so no test runs with a null view.
        ASSERT_NE(view, nullptr);
    }

    EditorSceneView* view = nullptr;

    // Looks the name up in the live scene; a failed lookup is reported with the name attached to
    // the message.
    GameObject& Named(const std::string& name)
    {
        GameObject* object = Live().FindGameObject(name);
        EXPECT_NE(object, nullptr) << name;
        return *object;
    }

    // As the inspector's drag of the transform's x does.
    void DragX(const std::string& name, float x)
    {
        // The reference points straight into the object's transform, so the write below changes
        // the scene itself, not a copy.
        float& value = Named(name).GetComponentTransform()->position.x;
        // The edit is opened on the field's address before the value changes and closed after it,
        // the order of a real drag; the tests later undo the whole drag as one step.
        editor->commandSystem.StartEdit(&value);
        value = x;
        editor->commandSystem.EndEdit();
    }

    // Moves the object from a script, as a UI hook may while the editor stands.
    void RunScript(const std::string& name, const std::string& position)
    {
        // Builds one Lua assignment: for name "Object 52" and position "Vector3.new(7, 1, 0)" it
        // runs Factory:FindGameObjectByName('Object 52'):GetComponentTransform().position =
        // Vector3.new(7, 1, 0).
        RunLua("Factory:FindGameObjectByName('" + name +
               "'):GetComponentTransform().position = " + position);
    }

    void RunLua(const std::string& code)
    {
        // Runs on the one global Lua state, so globals a script sets stay visible to the scripts
        // of later steps.
        const Lua::CallResult run = Lua::LuaState::Global().RunString(code);
        // On a failed run the state's message is attached, so a Lua error shows up in the test
        // output.
        EXPECT_TRUE(run.Valid()) << run.message;
    }

    // The inspector's drag of the transform's x, pass by pass: pressed, moved, released.
    void PressX(const std::string& name)
    {
        // The address is kept in a field, so MoveTo and Release can act on the same drag from
        // later steps of a case.
        dragged = &Named(name).GetComponentTransform()->position.x;
        editor->commandSystem.StartEdit(dragged);
    }
    void MoveTo(float x) { *dragged = x; }
    void Release() { editor->commandSystem.EndEdit(); }

    // Set by PressX and read by MoveTo; it points into a live object and is only used while that
    // drag is open.
    float* dragged = nullptr;

    nlohmann::json File(const std::string& path)
    {
        // Reads a file back through nlohmann::json, whose parse throws on text that is not valid
        // JSON.
        std::ifstream file(path);
        return nlohmann::json::parse(file);
    }
};

// A file as a hand or another tool may spell it: 120 roots, every third with two children;
// positions spelled as whole numbers ("1") and as decimals the engine reads into other floats
// ("0.1"); every tenth root without the "Tag" that the engine writes.
nlohmann::json ManyObjects()
{
    // Only the x position varies; y is 1, rotation 0 and scale 1 for every object.
    const auto transform = [](double x) {
        return nlohmann::json{{"Enabled", true},
                              {"Position", {{"x", x}, {"y", 1}, {"z", 0}}},
                              {"Rotation", {{"x", 0}, {"y", 0}, {"z", 0}}},
                              {"Scale", {{"x", 1}, {"y", 1}, {"z", 1}}}};
    };
    // Every object starts with an empty "Tag" and "Prefab"; the loop below removes the tag from
    // some roots.
    const auto object = [&](const std::string& name, double x) {
        return nlohmann::json{{"Name", name},
                              {"Tag", ""},
                              {"Prefab", ""},
                              {"Components", {{"Transform", transform(x)}}}};
    };
    // The top key is "Scene", an array of root objects, each nesting its children under
    // "Children".
    nlohmann::json file = {{"Scene", nlohmann::json::array()}};
    for (int i = 0; i < 120; ++i) {
        const std::string name = "Object " + std::to_string(i);
        // Odd roots get x = 0.1 and even ones x = 1: "Object 40" has 1, "Object 41" and "Object
        // 39" have 0.1.
        nlohmann::json root = object(name, i % 2 ? 0.1 : 1);
        // Roots 5, 15, 25 and on up to 115 lose their tag: twelve of the 120.
        if (i % 10 == 5)
            root.erase("Tag");
        // Roots 0, 3, 6 and on to 117 get two children: "Object 39" has "Object 39.0" at x = 0 and
        // "Object 39.1" at x = 0.1.
        if (i % 3 == 0)
            for (int c = 0; c < 2; ++c)
                root["Children"].push_back(object(name + "." + std::to_string(c), 0.1 * c));
        file["Scene"].push_back(root);
    }
    return file;
}

// A first SaveScene both writes the file and makes its path the target of later plain saves.
TEST_F(SceneViewTest, SaveSceneWritesTheLiveSceneAndTakesThePath)
{
    MakeObject(1.0f, 2.0f);
    // The path given becomes the view's mScenePath.
    ASSERT_TRUE(view->SaveScene("one.scene"));
    EXPECT_EQ(view->mScenePath, "one.scene");
    EXPECT_TRUE(fs::exists("one.scene"));

    // Later saves go to the same file.
    MakeObject(3.0f, 4.0f);
    // No path is given, so this save can only reach the file through the path taken above.
    view->Save();
    std::ifstream saved("one.scene");
    nlohmann::json data = nlohmann::json::parse(saved);
    // Both objects are in the file, the one made after the first save included.
    EXPECT_EQ(data["Scene"].size(), 2u);
}

// A path with no extension raises an assertion report, yet the scene is still written.
TEST_F(SceneViewTest, APathWithoutADotIsReportedAndSavedAllTheSame)
{
    std::vector<std::string> reports;
    // Reports are collected instead of shown; the handler is reset right after the call so later
    // code gets the default handling again.
    SetAssertHandler([&](const std::string& file, int line, const std::string& message) {
        reports.push_back(file + ":" + std::to_string(line) + " " + message);
    });
    EXPECT_TRUE(view->SaveScene("nodot"));
    SetAssertHandler(nullptr);
    // The full report text, source location included, is compared, so moving or rewording that
    // assertion in the view changes this expectation.
    EXPECT_EQ(reports,
              (std::vector<std::string>{"editorsceneview:277 Saving scene to an invalid path"}));
    EXPECT_TRUE(fs::exists("nodot"));
}

// With no path taken, Save prints a "Save as..." hint to stderr and writes no file.
TEST_F(SceneViewTest, SaveWithoutAFileWritesNothing)
{
    MakeObject(0.0f, 0.0f);
    const auto count = [this] {
        // Counts every entry under the test's folder; an equal count before and after shows that
        // no file was made.
        return std::distance(fs::recursive_directory_iterator(folder), {});
    };
    const auto before = count();
    testing::internal::CaptureStderr();
    view->Save();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Save as..."), std::string::npos);
    EXPECT_EQ(count(), before);
}

// Opening a file replaces the live scene and drops the state that named the old one: selection,
// inspector, timed removals and the animation stepped flag.
TEST_F(SceneViewTest, OpenSceneReplacesTheSceneAndForgetsTheOldOne)
{
    MakeObject(1.0f, 2.0f);
    // Written straight through the scene, not the view, so the view has no path yet and the
    // objects made next are in no file.
    ASSERT_TRUE(Live().Save("saved.scene"));
    const int32_t a = MakeObject(5.0f, 5.0f);
    const int32_t b = MakeObject(6.0f, 6.0f);
    // Each of these four lines sets up state the open must clear; the checks after the open look
    // at each one.
    editor->selection = {a, b};
    DisplayGameObject::Instance().Inspect(a);
    engine->mFactory->RemoveGameObjectTimed(10.0f, b);
    engine->mAnimationSystem->steppedOnce = true;

    view->OpenScene("saved.scene");
    // The two objects made after the save make the open ask first; the test answers Discard
    // itself.
    ASSERT_TRUE(view->mConfirmationPending) << "the objects made since are in no file";
    view->mConfirmationPending = false;
    view->Confirmed(EditorWindow::Answer::Discard);
    EXPECT_EQ(view->mScenePath, "saved.scene");
    // Only the one object from the file remains, at the position it was saved with.
    ASSERT_EQ(Live().GetCreatedObjects().size(), 1u);
    EXPECT_EQ(Live().GetCreatedObjects().front()->GetComponentTransform()->position,
              glm::vec3(1.0f, 2.0f, 0.0f));
    EXPECT_TRUE(editor->selection.empty());
    EXPECT_EQ(DisplayGameObject::Instance().mSelectedId, -1);
    EXPECT_TRUE(engine->mFactory->GetTimedRemovals().empty());
    EXPECT_FALSE(engine->mAnimationSystem->steppedOnce) << "the opened scene is stepped once";
    EXPECT_FALSE(view->HasUnsavedChanges());
}

// An open whose file fails to parse must leave the previous path as the save target.
TEST_F(SceneViewTest, AFileThatDoesNotLoadIsNotTheNextSaveTarget)
{
    ASSERT_TRUE(view->SaveScene("mine.scene"));
    {
        // The inner scope closes the stream, so the broken text is on disk before OpenScene reads
        // it.
        std::ofstream broken("broken.scene");
        broken << "{ not json";
    }
    // Output from the failed open is captured and thrown away so it stays out of the test log.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    view->OpenScene("broken.scene");
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    // The path is still the one from the last good save.
    EXPECT_EQ(view->mScenePath, "mine.scene");
    // This save goes to "mine.scene"; the broken file must still hold its text byte for byte.
    view->Save();
    std::ifstream kept("broken.scene");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "{ not json")
        << "the user's file is never overwritten with another scene";
}

// A person's file dialog reaches any folder, and the view keeps saving where the person chose; a
// scene a game asks for comes only from the game folder.
TEST_F(SceneViewTest, TheFileDialogReachesAnyFolderAndAGamesRequestOnlyItsOwn)
{
    // A sibling of the test folder, so it lies outside the game folder and is not removed by
    // TearDown.
    const std::filesystem::path elsewhere = folder.string() + "_elsewhere";
    std::filesystem::create_directories(elsewhere);
    const std::string chosen = (elsewhere / "chosen.scene").string();
    MakeObject(1.0f, 2.0f);
    // Reach::Anywhere is what the file dialog passes; with it the view saves outside the game
    // folder.
    ASSERT_TRUE(view->SaveScene(chosen, Reach::Anywhere));
    MakeObject(3.0f, 4.0f);
    view->Save();
    // The plain Save wrote to the chosen file, so both objects are there.
    EXPECT_EQ(File(chosen).at("Scene").size(), 2u);

    // Moves the target back inside the game folder, so the refused open below can be seen by the
    // path staying put.
    ASSERT_TRUE(view->SaveScene("mine.scene"));
    testing::internal::CaptureStdout();
    // The default reach is the game's; the refusal is printed to stdout and the open does not
    // happen.
    view->OpenScene(chosen);
    const std::string refused = testing::internal::GetCapturedStdout();
    EXPECT_NE(refused.find("outside the game folder"), std::string::npos) << refused;
    EXPECT_EQ(view->mScenePath, "mine.scene");

    // With the wider reach the same file opens and its path becomes the save target.
    view->OpenScene(chosen, Reach::Anywhere);
    EXPECT_EQ(view->mScenePath, chosen);
    EXPECT_EQ(Live().GetCreatedObjects().size(), 2u);
    // Removed by hand, since TearDown only removes the test's own folder.
    std::filesystem::remove_all(elsewhere);
}

// Each step touches one object of many, or the objects' structure, and the marker must say
// whether the scene is still what its file holds.
TEST_F(SceneViewTest, TheMarkerTellsTheTruthWhenACommandTouchesOneObjectOfMany)
{
    // The temporary stream is closed at the end of the statement, so the file is whole before the
    // first case opens it.
    std::ofstream("many.scene") << ManyObjects().dump(2);
    EditorCommandSystem& commands = editor->commandSystem;
    // Selects the named objects and deletes them through the shortcut, as a press of Delete would.
    const auto deleteObjects = [&](std::vector<std::string> names) {
        editor->selection.clear();
        for (const std::string& name : names)
            editor->selection.push_back(Named(name).mID);
        editor->RunShortcut(EditorShortcuts::DeleteSelection);
    };
    // A step runs one action; unsaved is what the marker must read once it has run.
    struct Step {
        std::function<void()> act;
        bool unsaved;
    };
    // Each case starts from a freshly opened "many.scene", so its steps see only its own changes.
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Values typed back to the file's value must clear the marker: "Object 40" has x = 1, so
    // dragging to 7 sets it and back to 1 clears it.
    const std::vector<Case> cases = {
        {"a whole number changed and typed back",
         {{[&] { DragX("Object 40", 7.0f); }, true}, {[&] { DragX("Object 40", 1.0f); }, false}}},
        {"a float written back as the file spells it",
         {{[&] { DragX("Object 41", 0.5f); }, true},
          {[&] { DragX("Object 41", 0.1f); }, false},
          {[&] { DragX("Object 39.1", 0.5f); }, true},
          {[&] { DragX("Object 39.1", 0.1f); }, false}}},
        {"-0.0 where the file has 0", {{[&] { DragX("Object 39.0", -0.0f); }, false}}},
        {"a name changed back by hand",
         {{[&] { commands.EditData(&Named("Object 50").mName, std::string("Renamed")); }, true},
          {[&] { commands.EditData(&Named("Renamed").mName, std::string("Object 50")); }, false}}},
        {"an unrecorded change made and taken back",
         {{[&] {
               // The tag is written outside the commands; NoteUnrecordedChange is what tells the
               // command system the object changed.
               Named("Object 51").mTag = "Enemy";
               commands.NoteUnrecordedChange(&Named("Object 51"));
           },
           true},
          {[&] {
               // Setting it back to the file's empty tag makes the object match its file again, so
               // the marker clears.
               Named("Object 51").mTag = "";
               commands.NoteUnrecordedChange(&Named("Object 51"));
           },
           false}}},
        {"a structural change undone and redone",
         {{[&] {
               // Deletes a root with its two children and a child of another root in one command.
               deleteObjects({"Object 39", "Object 60.1"});
           },
           true},
          {[&] { commands.Undo(); }, false},
          {[&] { commands.Redo(); }, true},
          {[&] { commands.Undo(); }, false},
          {[&] { DragX("Object 39.1", 3.0f); }, true},
          {[&] { commands.Undo(); }, false}}},
        {"a paste undone",
         {{[&] {
               // Copy and paste act on the selection, so the selection is set to the object to
               // copy first.
               editor->selection = {Named("Object 42").mID};
               commands.Copy();
               commands.Paste();
           },
           true},
          {[&] { commands.Undo(); }, false}}},
        {"a component taken off and put back, one added and taken off",
         {{[&] { commands.RemoveComponent<TransformComponent>(&Named("Object 70")); }, true},
          {[&] { commands.Undo(); }, false},
          {[&] { commands.AddComponent<SpriteComponent>(&Named("Object 71")); }, true},
          {[&] { commands.Undo(); }, false}}},
        {"an object the game made outside the commands",
         {{[&] { Live().CreateGameObject(); }, true}}},
        {"a save, then the value changed back",
         {{[&] { DragX("Object 80", 7.0f); }, true},
          {[&] { view->Save(); }, false},
          {[&] { DragX("Object 80", 1.0f); }, true}}},
        {"a script run while the editor stands, its change taken back by another",
         {{[&] { RunScript("Object 52", "Vector3.new(7, 1, 0)"); }, true},
          {[&] { RunScript("Object 52", "Vector3.new(1, 1, 0)"); }, false}}},
        {"a drag to the file's value and back, a hook running meanwhile",
         {{[&] { DragX("Object 46", 7.0f); }, true},
          {[&] {
               // The drag is still open, yet the value equals the file's 1, so the marker reads
               // false mid-drag.
               PressX("Object 46");
               MoveTo(1.0f);
           },
           false},
          {[&] { RunLua("local over = Factory:FindGameObjectByName('Object 44').name"); }, false},
          {[&] { MoveTo(7.0f); }, true},
          {[&] { Release(); }, true}}},
        {"a save in the middle of a drag that ends where it started",
         {{[&] {
               // A drag to 9 that is still open when the save below writes 9 to the file; moving
               // back to 1 then differs from the file, so the marker stays set even after the
               // release.
               PressX("Object 58");
               MoveTo(9.0f);
           },
           true},
          {[&] { view->Save(); }, false},
          {[&] { MoveTo(1.0f); }, true},
          {[&] { Release(); }, true}}},
        {"a script changing an object through a reference it kept from an earlier call",
         {{[&] {
               // "kept" is a Lua global, so it holds the position object across the separate
               // RunLua calls of the next steps.
               RunLua("kept = Factory:FindGameObjectByName('Object 54'):GetComponentTransform()"
                      ".localPosition");
           },
           false},
          {[&] { RunLua("kept.x = 7"); }, true},
          {[&] { RunLua("kept.x = 1"); }, false}}},
        {"a script moving an object under another and back",
         {{[&] {
               // Makes "Object 56" a child of "Object 55" through the transform's parent, a change
               // to the objects' structure.
               RunLua("Factory:FindGameObjectByName('Object 56'):GetComponentTransform().parent = "
                      "Factory:FindGameObjectByName('Object 55'):GetComponentTransform()");
           },
           true},
          {[&] {
               // Setting the parent to nil makes it a root again, matching the file, so the marker
               // clears.
               RunLua("Factory:FindGameObjectByName('Object 56'):GetComponentTransform().parent = "
                      "nil");
           },
           false}}},
        {"a number past the float range, saved as 0, then Play and Stop",
         {{[&] { DragX("Object 82", std::numeric_limits<float>::infinity()); }, true},
          {[&] { view->Save(); }, false},
          {[&] { ASSERT_TRUE(editor->Play()); }, false},
          {[&] { editor->Stop(); }, false},
          {[&] { EXPECT_EQ(Named("Object 82").GetComponentTransform()->position.x, 0.0f); },
           false}}},
        {"a Play and a Stop",
         {{[&] { ASSERT_TRUE(editor->Play()); }, false},
          {[&] { editor->Stop(); }, false},
          {[&] { DragX("Object 90", 7.0f); }, true},
          {[&] { ASSERT_TRUE(editor->Play()); }, true},
          {[&] { editor->Stop(); }, true},
          {[&] { commands.Undo(); }, false}}},
    };
    // The order of cases does not matter: each one reopens the file and discards the previous
    // case's changes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Discards whatever the previous case left unsaved, answering the question the open asks.
        OpenDiscarding("many.scene");
        ASSERT_EQ(view->mScenePath, "many.scene");
        EXPECT_FALSE(view->HasUnsavedChanges()) << "the scene is what its file holds once opened";
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            // Steps print to stdout; it is captured per step and dropped.
            testing::internal::CaptureStdout();
            c.steps[i].act();
            testing::internal::GetCapturedStdout();
            // SCOPED_TRACE names the case and the message names the step, so a failure points at
            // one step of one case.
            EXPECT_EQ(view->HasUnsavedChanges(), c.steps[i].unsaved)
                << "step " << i + 1 << ": the marker must follow the change";
        }
        // Opened again below: the file must not keep this case's save.
        std::ofstream("many.scene") << ManyObjects().dump(2);
    }
}

// A number typed past the float range is saved as the 0 the file can hold; the open that follows
// meets a file that stops half-way and puts the scene back, which then reads as its file.
TEST_F(SceneViewTest, ASaveBeforeAnOpenThatFailsLeavesTheMarkerTrue)
{
    // The object is saved with x = 1 and gets the default name built from its id, which DragX
    // looks up.
    const int32_t id = MakeObject(1.0f, 2.0f);
    ASSERT_TRUE(view->SaveScene("level.scene"));
    // 1e39 is above the float maximum of about 3.4e38, so strtof overflows and returns HUGE_VALF.
    DragX("Game Object " + std::to_string(id), std::strtof("1e39", nullptr));
    // The first entry reads, but the second has a number as its name, so loading stops half-way.
    std::ofstream("half.scene") << R"({"Scene": [{"Name": "Read", "Tag": "", "Prefab": ""},
        {"Name": 5}]})";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The change above is unsaved, so the open asks first; answering Save writes "level.scene"
    // before the open is tried.
    view->OpenScene("half.scene");
    ASSERT_TRUE(view->mConfirmationPending);
    view->mConfirmationPending = false;
    view->Confirmed(EditorWindow::Answer::Save);
    testing::internal::GetCapturedStdout();
    const std::string errors = testing::internal::GetCapturedStderr();
    // stderr names the file that could not be read whole.
    EXPECT_NE(errors.find("half.scene could not be read whole"), std::string::npos) << errors;
    EXPECT_EQ(view->mScenePath, "level.scene");
    // The overflowing x was written to the file as 0.
    EXPECT_EQ(File("level.scene")["Scene"][0]["Components"]["Transform"]["Position"]["x"], 0);
    ASSERT_EQ(Live().GetCreatedObjects().size(), 1u);
    // After the failed open the scene is put back as saved, with x = 0, so it matches its file and
    // the marker clears.
    EXPECT_EQ(Live().GetCreatedObjects().front()->GetComponentTransform()->position.x, 0.0f);
    EXPECT_FALSE(view->HasUnsavedChanges()) << "the scene is what its file holds";
}

// Stop throws the game's changes away, so a save while playing must not keep them either.
TEST_F(SceneViewTest, SavesWhilePlayingWriteTheSceneAsItWasAtPlay)
{
    // Each case is a way to save while playing and the file it writes to.
    struct Case {
        const char* name;
        std::function<void()> save;
        std::string path;
    };
    // Ctrl+S saves to the view's path; Save as writes a copy and makes that copy the path.
    const std::vector<Case> cases = {
        {"Ctrl+S", [&] { editor->RunShortcut(EditorShortcuts::SaveFocused); }, "level.scene"},
        {"Save as...", [&] { EXPECT_TRUE(view->SaveScene("copy.scene")); }, "copy.scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass adds two objects and saves them as "level.scene", so every case starts with
        // the file matching the scene.
        const int32_t moved = MakeObject(1.0f, 2.0f);
        MakeObject(3.0f, 4.0f);
        ASSERT_TRUE(view->SaveScene("level.scene"));
        // The drag to 5 is unsaved when Play starts, so the file still has the x = 1 saved just
        // above.
        DragX("Game Object " + std::to_string(moved), 5.0f);
        // The scene as it is at Play, which both the saved file and the scene after Stop must
        // equal.
        const nlohmann::json atPlay = Live().ToJson();
        ASSERT_TRUE(editor->Play());
        // Play works from the scene with the unsaved drag, which is not what the file holds.
        EXPECT_TRUE(view->HasUnsavedChanges()) << "the scene Play saved is not in the file";
        // What the game does: an object spawned, another moved.
        Live().CreateGameObject();
        // Written straight into the transform, bypassing the commands, as a running game would.
        Live().GetObjectHolder().Get(moved)->GetComponentTransform()->position.x = 9.0f;
        c.save();
        // The spawned object and the move to 9 are not in the file.
        EXPECT_EQ(File(c.path), atPlay) << "the file holds the scene as it was at Play";
        EXPECT_FALSE(view->HasUnsavedChanges());
        // Stop puts back the scene from Play, which is what the save wrote, so the marker stays
        // clear.
        editor->Stop();
        EXPECT_EQ(view->mScenePath, c.path);
        EXPECT_EQ(Live().ToJson(), atPlay);
        EXPECT_FALSE(view->HasUnsavedChanges()) << "after Stop the scene is the one saved";
        // Reopens the saved level discarding any changes, so the next case starts from a known
        // file.
        OpenDiscarding("level.scene");
    }
}

} // namespace
} // namespace Vessin
