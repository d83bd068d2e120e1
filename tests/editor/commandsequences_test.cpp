// Sequences of edits, deletes, pastes, undos, redos and reloads over a small scene, checking the
// whole saved scene after every step: each command must reach the object it was made on, and
// nothing else, however often that object was rebuilt.

#include "commandfixture.h"

#include "editor/editorsceneview.h"
#include "objects/ibehavior.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace Vessin {
namespace {

// An object of the expected scene: its name, its transform's x (none when without a transform)
// and its children.
struct Obj {
    std::string name;
    float x;
    std::vector<Obj> children = {};
    bool transform = true;
};

Obj WithoutTransform(const std::string& name, std::vector<Obj> children = {})
{
    return {name, 0.0f, std::move(children), false};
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
};

struct Step {
    Act act;
    // The object as a path of names from a root ("Parent/Box"); empty for none.
    std::string object;
    std::string value;
    std::vector<Obj> expected;
    // A line the step writes; when empty, no command may report a missing object.
    std::string output = {};
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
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
    };
    return sequences;
}

class CommandSequenceTest : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        std::ofstream("start.scene") << SceneJson(kStart).dump(2);
        ASSERT_EQ(Live().Load("start.scene"), 0);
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
        }
    }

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
        ASSERT_EQ(Live().Load("start.scene"), 0);
        editor->ForgetSceneReferences();
        Commands().mCurrentHistory = &Commands().mDefaultHistory;
        Commands().mPreviousHistory = nullptr;
        for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
            const Step& step = sequence.steps[i];
            SCOPED_TRACE(testing::Message() << "step " << i + 1 << " " << step.object);
            testing::internal::CaptureStdout();
            Run(step);
            const std::string output = testing::internal::GetCapturedStdout();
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
        }
    }
    Commands().mCurrentHistory = &Commands().mDefaultHistory;
    Commands().mPreviousHistory = nullptr;
    EXPECT_TRUE(reports.empty());
}

} // namespace
} // namespace Vessin
