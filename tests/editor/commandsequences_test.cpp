// Sequences of edits, deletes, pastes, undos, redos, plays and opens over a small scene, checking
// the whole saved scene after every step: each command must reach the object it was made on, and
// nothing else, however often that object was rebuilt; and the unsaved marker where it matters.

#include "commandfixture.h"

#include "editor/editorsceneview.h"
#include "engine/events/eventmanager.h"
#include "objects/ibehavior.h"
#include "tests/support/headlessgui.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace Vessin {
namespace {

// An object of the expected scene: its name, its transform's x (none when without a transform),
// its children, its scripts' names and, when it has a sprite, the sprite's order in layer.
struct Obj {
    std::string name;
    float x;
    std::vector<Obj> children = {};
    bool transform = true;
    std::vector<std::string> scripts = {};
    int order = -1;
};

Obj WithoutTransform(const std::string& name, std::vector<Obj> children = {})
{
    return {name, 0.0f, std::move(children), false};
}

Obj Scripted(const std::string& name, float x, std::vector<std::string> scripts)
{
    return {name, x, {}, true, std::move(scripts)};
}

Obj Sprited(const std::string& name, float x, int order)
{
    return {name, x, {}, true, {}, order};
}

nlohmann::json Vector(float x, float y, float z)
{
    return {{"x", x}, {"y", y}, {"z", z}};
}

nlohmann::json ObjectJson(const Obj& object)
{
    nlohmann::json data = {
        {"Name", object.name}, {"Tag", ""}, {"Prefab", ""}, {"Components", nullptr}};
    if (object.transform)
        data["Components"]["Transform"] = {{"Enabled", true},
                                           {"Position", Vector(object.x, 0, 0)},
                                           {"Rotation", Vector(0, 0, 0)},
                                           {"Scale", Vector(1, 1, 1)}};
    if (object.order >= 0) {
        SpriteComponent sprite;
        sprite.mnOrderInLayer = object.order;
        sprite.Serialize(data["Components"]);
    }
    for (const std::string& script : object.scripts)
        data["Behaviors"]["Script"].push_back(
            {{"Enabled", true}, {"Name", script}, {"Script", "resource/scripts/lamp.lua"}});
    for (const Obj& child : object.children)
        data["Children"].push_back(ObjectJson(child));
    return data;
}

nlohmann::json SceneJson(const std::vector<Obj>& roots)
{
    nlohmann::json file = {{"Scene", nullptr}};
    for (const Obj& root : roots)
        file["Scene"].push_back(ObjectJson(root));
    return file;
}

// Crate, then Parent with the children Box and Bolt, then Lamp.
const std::vector<Obj> kStart = {
    {"Crate", 0}, {"Parent", 3, {{"Box", 1}, {"Bolt", 2}}}, {"Lamp", 5}};
// The same with a sprite on Crate and two scripts on Lamp.
const std::vector<Obj> kScripted = {Sprited("Crate", 0, 0), kStart[1],
                                    Scripted("Lamp", 5, {"first", "second"})};

enum class Act {
    // Drags the transform's x to the value, as the inspector's field does.
    Edit,
    // Types the value as the object's name.
    Rename,
    // Selects the object and presses Delete.
    Delete,
    // The object's transform, by the inspector's remove item.
    RemoveTransform,
    Undo,
    Redo,
    // Selects the object and copies it.
    Copy,
    Paste,
    // Play, then Stop: the scene is saved and loaded again.
    Reload,
    // The focus moves to the scene view (its own history) or back to the inspector (the default).
    FocusSceneView,
    FocusInspector,
    // F1.
    Play,
    Stop,
    // Edit > Undo, which works also while playing.
    MenuUndo,
    // Ctrl+S.
    Save,
    // Ctrl+O of the file, discarding unsaved changes when asked.
    Open,
    // The sprite panel's "Order In Layer", which is not undoable.
    OrderInLayer,
    // The script panel's "Remove Component (Cannot Undo!)" of the script of that name.
    RemoveScript,
    // Types the value as the name of the object's last script.
    RenameScript,
    // What a game's script does while it plays: puts the object under the one the value names, or
    // under none when it is empty.
    GameParent,
};

// Whether the unsaved marker is to be checked after the step, and how it must be.
enum class Unsaved { Any, Clear, Set };

struct Step {
    Act act;
    // The object as a path of names from a root ("Parent/Box"); empty for none.
    std::string object;
    std::string value;
    std::vector<Obj> expected;
    // A line the step writes; when empty, no command may report a missing object.
    std::string output = {};
    Unsaved unsaved = Unsaved::Any;
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
    std::vector<Obj> start = kStart;
};

const char* const kMissing = "[Command System] The object or component this command was made on "
                             "no longer exists: nothing was changed.";

// The start scene with Parent's place taken by another tree, or by nothing.
std::vector<Obj> With(const Obj& middle)
{
    return {{"Crate", 0}, middle, {"Lamp", 5}};
}
std::vector<Obj> WithoutParent()
{
    return {{"Crate", 0}, {"Lamp", 5}};
}

// The sequences. Every expected scene is the whole file as Save writes it.
const std::vector<Sequence>& Sequences()
{
    const Obj parent = kStart[1];
    const Obj moved{"Parent", 3, {{"Box", 3.5f}, {"Bolt", 2}}};
    const Obj boltOnly{"Parent", 3, {{"Bolt", 2}}};
    const Obj lid{"Parent", 3, {{"Lid", 1}, {"Bolt", 2}}};
    const Obj frame{"Frame", 3, {{"Lid", 1}, {"Bolt", 2}}};
    const Obj frameBoltOnly{"Frame", 3, {{"Bolt", 2}}};
    const Obj clone{"Parent Clone", 3, {{"Box", 1}, {"Bolt", 2}}};
    const Obj cloneMoved{"Parent Clone", 3, {{"Box", 7}, {"Bolt", 2}}};
    const Obj boltMoved{"Parent", 3, {{"Box", 1}, {"Bolt", 3.5f}}};
    const std::vector<Obj> lamp2 = {{"Crate", 0}, parent, {"Lamp2", 5}};
    const std::vector<Obj> ordered = {Sprited("Crate", 0, 5), parent, kScripted[2]};
    const std::vector<std::string> both = {"first", "second"};
    static const std::vector<Sequence> sequences = {
        {"an edit undone after its object and the parent were deleted and brought back",
         {
             {Act::Edit, "Parent/Box", "3.5", With(moved)},
             {Act::Delete, "Parent/Box", "", With(boltOnly)},
             {Act::Delete, "Parent", "", WithoutParent()},
             {Act::Undo, "", "", With(boltOnly)},
             {Act::Undo, "", "", With(moved)},
             {Act::Undo, "", "", kStart},
             {Act::Redo, "", "", With(moved)},
             {Act::Redo, "", "", With(boltOnly)},
             {Act::Redo, "", "", WithoutParent()},
             {Act::Undo, "", "", With(boltOnly)},
             {Act::Undo, "", "", With(moved)},
         }},
        {"a rename undone after its object and the parent were deleted and brought back",
         {
             {Act::Rename, "Parent/Box", "Lid", With(lid)},
             {Act::Rename, "Parent", "Frame", With(frame)},
             {Act::Delete, "Frame/Lid", "", With(frameBoltOnly)},
             {Act::Delete, "Frame", "", WithoutParent()},
             {Act::Undo, "", "", With(frameBoltOnly)},
             {Act::Undo, "", "", With(frame)},
             {Act::Undo, "", "", With(lid)},
             {Act::Undo, "", "", kStart},
         }},
        {"undone deletes put roots and children back where they stood",
         {
             {Act::Delete, "Crate", "", {parent, {"Lamp", 5}}},
             {Act::Delete, "Parent/Box", "", {boltOnly, {"Lamp", 5}}},
             {Act::Delete, "Lamp", "", {boltOnly}},
             {Act::Undo, "", "", {boltOnly, {"Lamp", 5}}},
             {Act::Undo, "", "", {parent, {"Lamp", 5}}},
             {Act::Undo, "", "", kStart},
         }},
        {"an edit of a pasted clone's child is redone on the clone that a redone paste makes",
         {
             {Act::Copy, "Parent", "", kStart},
             {Act::Paste, "", "", {{"Crate", 0}, parent, {"Lamp", 5}, clone}},
             {Act::Edit, "Parent Clone/Box", "7", {{"Crate", 0}, parent, {"Lamp", 5}, cloneMoved}},
             {Act::Undo, "", "", {{"Crate", 0}, parent, {"Lamp", 5}, clone}},
             {Act::Undo, "", "", kStart},
             {Act::Redo, "", "", {{"Crate", 0}, parent, {"Lamp", 5}, clone}},
             {Act::Redo, "", "", {{"Crate", 0}, parent, {"Lamp", 5}, cloneMoved}},
         }},
        {"a paste of an object that was deleted and brought back clones it",
         {
             {Act::Copy, "Lamp", "", kStart},
             {Act::Delete, "Lamp", "", {{"Crate", 0}, parent}},
             {Act::Undo, "", "", kStart},
             {Act::Paste, "", "", {{"Crate", 0}, parent, {"Lamp", 5}, {"Lamp Clone", 5}}},
         }},
        {"commands made before Play reach their objects after Stop reloaded the scene",
         {
             {Act::Edit, "Parent/Bolt", "3.5", With(boltMoved)},
             {Act::Delete, "Crate", "", {boltMoved, {"Lamp", 5}}},
             {Act::Reload, "", "", {boltMoved, {"Lamp", 5}}},
             {Act::Undo, "", "", With(boltMoved)},
             {Act::Undo, "", "", kStart},
             {Act::Redo, "", "", With(boltMoved)},
         }},
        {"an edit of a removed and restored transform reaches the restored one",
         {
             {Act::Edit, "Lamp", "3.5", {{"Crate", 0}, parent, {"Lamp", 3.5f}}},
             {Act::RemoveTransform, "Lamp", "", {{"Crate", 0}, parent, WithoutTransform("Lamp")}},
             {Act::Undo, "", "", {{"Crate", 0}, parent, {"Lamp", 3.5f}}},
             {Act::Undo, "", "", kStart},
         }},
        {"an edit whose object another history deleted changes nothing and says so",
         {
             {Act::Edit, "Parent/Box", "3.5", With(moved)},
             {Act::FocusSceneView, "", "", With(moved)},
             {Act::Delete, "Parent/Box", "", With(boltOnly)},
             {Act::FocusInspector, "", "", With(boltOnly)},
             {Act::Undo, "", "", With(boltOnly), kMissing},
         }},
        {"an undo made before Play finds its object after a delete undone while playing",
         {
             {Act::Rename, "Lamp", "Lamp2", lamp2, "", Unsaved::Set},
             {Act::Play, "", "", lamp2, "", Unsaved::Set},
             {Act::Delete, "Lamp2", "", {{"Crate", 0}, parent}},
             {Act::MenuUndo, "", "", lamp2},
             {Act::Stop, "", "", lamp2, "", Unsaved::Set},
             {Act::Undo, "", "", kStart, "", Unsaved::Clear},
         }},
        {"an undone delete of a child finds its parent, deleted and brought back while playing",
         {
             {Act::Delete, "Parent/Box", "", With(boltOnly)},
             {Act::Play, "", "", With(boltOnly)},
             {Act::Delete, "Parent", "", WithoutParent()},
             {Act::MenuUndo, "", "", With(boltOnly)},
             {Act::Stop, "", "", With(boltOnly)},
             {Act::Undo, "", "", kStart, "", Unsaved::Clear},
         }},
        {"an undo that finds its object gone changes nothing and the marker stays set",
         {
             {Act::Rename, "Lamp", "Lamp2", lamp2, "", Unsaved::Set},
             {Act::FocusSceneView, "", "", lamp2},
             {Act::Delete, "Lamp2", "", {{"Crate", 0}, parent}},
             {Act::FocusInspector, "", "", {{"Crate", 0}, parent}},
             {Act::Undo, "", "", {{"Crate", 0}, parent}, kMissing, Unsaved::Set},
             {Act::FocusSceneView, "", "", {{"Crate", 0}, parent}},
             {Act::Undo, "", "", lamp2, "", Unsaved::Set},
             {Act::FocusInspector, "", "", lamp2},
             // The undo that changed nothing has nothing to take back.
             {Act::Redo, "", "", lamp2, "", Unsaved::Set},
             {Act::Undo, "", "", kStart, "", Unsaved::Clear},
         }},
        {"edits that cannot be undone still leave the scene unsaved",
         {
             {Act::OrderInLayer, "Crate", "5", ordered, "", Unsaved::Set},
             {Act::Save, "", "", ordered, "", Unsaved::Clear},
             {Act::RemoveScript,
              "Lamp",
              "second",
              {Sprited("Crate", 0, 5), parent, Scripted("Lamp", 5, {"first"})},
              "",
              Unsaved::Set},
         },
         kScripted},
        {"an open that stops half-way leaves the scene, its file and its history as they were",
         {
             {Act::Rename, "Lamp", "Lamp2", lamp2, "", Unsaved::Set},
             {Act::Open, "", "broken.scene", lamp2, "could not be read whole", Unsaved::Set},
             {Act::Undo, "", "", kStart, "", Unsaved::Clear},
             {Act::Save, "", "", kStart, "", Unsaved::Clear},
         }},
        {"a script taken off by its panel retires the edits of that script alone",
         {
             {Act::Edit, "Lamp", "3.5", {kScripted[0], parent, Scripted("Lamp", 3.5f, both)}},
             {Act::RenameScript,
              "Lamp",
              "renamed",
              {kScripted[0], parent, Scripted("Lamp", 3.5f, {"first", "renamed"})}},
             {Act::RemoveScript,
              "Lamp",
              "first",
              {kScripted[0], parent, Scripted("Lamp", 3.5f, {"renamed"})}},
             {Act::Undo, "", "", {kScripted[0], parent, Scripted("Lamp", 3.5f, {"second"})}},
             {Act::Undo, "", "", {kScripted[0], parent, Scripted("Lamp", 5, {"second"})}},
         },
         kScripted},
        {"the marker is clear whenever the scene is what its file holds",
         {
             {Act::Edit, "Lamp", "7", {{"Crate", 0}, parent, {"Lamp", 7}}, "", Unsaved::Set},
             {Act::Edit, "Lamp", "5", kStart, "", Unsaved::Clear},
             {Act::Play, "", "", kStart, "", Unsaved::Clear},
             {Act::Save, "", "", kStart, "", Unsaved::Clear},
             {Act::Stop, "", "", kStart, "", Unsaved::Clear},
         }},
        {"a save while playing after the game moved an object away and back leaves the marker clear",
         {
             // The turn there and back leaves -0.0 where the file had 0.0.
             {Act::Play, "", "", kStart, "", Unsaved::Clear},
             {Act::GameParent, "Lamp", "Crate", {{"Crate", 0, {{"Lamp", 5}}}, parent}},
             {Act::GameParent, "Crate/Lamp", "", kStart},
             {Act::Save, "", "", kStart, "", Unsaved::Clear},
             {Act::Stop, "", "", kStart, "", Unsaved::Clear},
         }},
    };
    return sequences;
}

class CommandSequenceTest : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        view = editor->CurrentSceneView();
        // Valid JSON whose second object cannot be read: a load stops half-way.
        nlohmann::json broken = SceneJson(kStart);
        broken["Scene"][1]["Components"]["Rigidbody"] = {{"Enabled", true}};
        std::ofstream("broken.scene") << broken.dump(2);
    }

    // The first saved root of that name, or the descendant the rest of the path names.
    GameObject* Find(const std::string& path)
    {
        const std::size_t slash = path.find('/');
        const std::string rootName = path.substr(0, slash);
        for (GameObject* object : Live().GetCreatedObjects()) {
            if (!object->mActive || object->mParent != -1 || object->mName != rootName)
                continue;
            return slash == std::string::npos ? object : object->FindChild(path.substr(slash + 1));
        }
        return nullptr;
    }

    void Run(const Step& step)
    {
        GameObject* object = step.object.empty() ? nullptr : Find(step.object);
        ASSERT_TRUE(step.object.empty() || object) << step.object;
        EditorCommandSystem& commands = Commands();
        switch (step.act) {
        case Act::Edit: {
            float& x = object->GetComponentTransform()->position.x;
            commands.StartEdit(&x);
            x = std::stof(step.value);
            commands.EndEdit();
            break;
        }
        case Act::Rename:
            commands.StartEdit(&object->mName);
            object->mName = step.value;
            commands.EndEdit();
            break;
        case Act::Delete:
            editor->selection = {object->mID};
            editor->RunShortcut(EditorShortcuts::DeleteSelection);
            break;
        case Act::RemoveTransform:
            commands.RemoveComponent<TransformComponent>(object);
            break;
        case Act::Undo:
            commands.Undo();
            break;
        case Act::Redo:
            commands.Redo();
            break;
        case Act::Copy:
            editor->selection = {object->mID};
            commands.Copy();
            break;
        case Act::Paste:
            commands.Paste();
            break;
        case Act::Reload:
            ASSERT_TRUE(editor->Play());
            editor->Stop();
            break;
        case Act::FocusSceneView:
            commands.mPreviousHistory = commands.mCurrentHistory;
            commands.mCurrentHistory = editor->CurrentSceneView()->OwnHistory();
            break;
        case Act::FocusInspector:
            commands.mPreviousHistory = commands.mCurrentHistory;
            commands.mCurrentHistory = &commands.mDefaultHistory;
            break;
        case Act::Play:
            ASSERT_TRUE(editor->Play());
            break;
        case Act::Stop:
            editor->Stop();
            break;
        case Act::MenuUndo:
            engine->mEventManager->Dispatch(EditorCommandSystem::OnEditorUndo{});
            break;
        case Act::Save:
            editor->RunShortcut(EditorShortcuts::SaveFocused);
            break;
        case Act::Open:
            OpenDiscarding(step.value);
            break;
        case Act::OrderInLayer:
            // As the panel's field does: not undoable, but noted.
            object->GetComponent<SpriteComponent>()->mnOrderInLayer = std::stoi(step.value);
            commands.NoteUnrecordedChange(object);
            break;
        case Act::RemoveScript: {
            HeadlessGui gui;
            RemoveScriptFromPanel(*object, step.value);
            break;
        }
        case Act::RenameScript: {
            std::string& name = object->mBehaviors.back()->Name;
            commands.StartEdit(&name);
            name = step.value;
            commands.EndEdit();
            break;
        }
        case Act::GameParent: {
            const GameObject* parent = step.value.empty() ? nullptr : Find(step.value);
            LinkAsTheGameDoes(*object, parent ? parent->mID : -1);
            break;
        }
        }
    }

    EditorSceneView* view = nullptr;

    nlohmann::json SavedScene()
    {
        EXPECT_TRUE(Live().Save("now.scene"));
        std::ifstream saved("now.scene");
        return nlohmann::json::parse(saved);
    }
};

TEST_F(CommandSequenceTest, EveryStepLeavesTheWholeSceneAsExpected)
{
    for (const Sequence& sequence : Sequences()) {
        SCOPED_TRACE(sequence.name);
        std::ofstream("start.scene") << SceneJson(sequence.start).dump(2);
        OpenDiscarding("start.scene");
        ASSERT_EQ(view->mScenePath, "start.scene");
        Commands().mCurrentHistory = &Commands().mDefaultHistory;
        Commands().mPreviousHistory = nullptr;
        for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
            const Step& step = sequence.steps[i];
            SCOPED_TRACE(testing::Message() << "step " << i + 1 << " " << step.object);
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            Run(step);
            std::string output = testing::internal::GetCapturedStdout();
            output += testing::internal::GetCapturedStderr();
            ASSERT_FALSE(HasFatalFailure());
            const nlohmann::json expected = SceneJson(step.expected);
            const nlohmann::json saved = SavedScene();
            EXPECT_EQ(saved, expected) << "saved:\n"
                                       << saved.dump(2) << "\nexpected:\n"
                                       << expected.dump(2);
            if (step.output.empty())
                EXPECT_EQ(output.find(kMissing), std::string::npos) << output;
            else
                EXPECT_NE(output.find(step.output), std::string::npos) << output;
            if (step.unsaved != Unsaved::Any) {
                EXPECT_EQ(view->HasUnsavedChanges(), step.unsaved == Unsaved::Set)
                    << "the unsaved marker";
            }
            if (step.act == Act::Save) {
                std::ifstream file(view->mScenePath);
                EXPECT_EQ(nlohmann::json::parse(file), expected) << "the scene's file";
            }
        }
    }
    Commands().mCurrentHistory = &Commands().mDefaultHistory;
    Commands().mPreviousHistory = nullptr;
    EXPECT_TRUE(reports.empty());
}

} // namespace
} // namespace Vessin
