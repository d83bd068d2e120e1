/*
 * Tests for the editor's command system on objects and components. They cover adding and removing
 * components, deletes and their undo, copy and paste, an edit whose target was taken away, undos
 * refused by a full component pool, and what Play and Stop keep of the histories.
 * ObjectCommandsTest reads the scene back as saved JSON, script names, copy-buffer ids and live
 * object names, so each test compares whole values before and after Undo and Redo. Printed errors
 * are matched by the exact line captured from stdout or stderr, and assertion reports through the
 * fixture's reports list.
 */
#include "commandfixture.h"
#include "tests/objects/poolfill.h"

#include "editor/editorsceneview.h"
#include "objects/ibehavior.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace Vessin {
namespace {

class ObjectCommandsTest : public CommandFixture {
public:
    // The component's JSON as it would be saved.
    static nlohmann::json Saved(const IComponent& component)
    {
        // Serialize fills the object it is given, so starting from an empty object keeps only what
        // the component writes.
        nlohmann::json data = nlohmann::json::object();
        component.Serialize(data);
        return data;
    }

    // Removes the object's T by command and checks that Undo brings back an alive copy with the
    // values it had, at the end of the list, and that Redo takes it off again.
    template <class T> void CheckRemoveRoundTrip(void (*change)(T&))
    {
        const int32_t id = Live().CreateGameObject();
        GameObject& object = *Object(id);
        T* component = object.AddComponent<T>();
        // A sprite animation added after T keeps T from being last. When the restored T then
        // appears at the back, it shows that T was added again rather than put back in its old
        // place.
        object.AddComponent<SpriteAnimationComponent>();
        change(*component);
        const nlohmann::json before = Saved(*component);

        Commands().RemoveComponent<T>(&object);
        EXPECT_EQ(object.GetComponent<T>(), nullptr);
        EXPECT_FALSE(object.mComponentMask.test(T::kType));
        // The old pointer is still read here, and its state must be marked destroyed.
        EXPECT_EQ(component->mState, kStateDestroyed);

        Commands().Undo();
        T* restored = object.GetComponent<T>();
        ASSERT_NE(restored, nullptr);
        EXPECT_EQ(Saved(*restored), before);
        EXPECT_EQ(restored->mState, kStateAlive);
        EXPECT_EQ(restored->mOwnerID, id);
        EXPECT_TRUE(object.mComponentMask.test(T::kType));
        EXPECT_EQ(object.mComponents.back(), restored) << "restored at the end of the list";

        // Redo followed by a second Undo checks that the round trip repeats, not only the first
        // undo.
        Commands().Redo();
        EXPECT_EQ(object.GetComponent<T>(), nullptr);
        Commands().Undo();
        ASSERT_NE(object.GetComponent<T>(), nullptr);
        EXPECT_EQ(Saved(*object.GetComponent<T>()), before);
    }

    LuaScriptComponent* AddScript(GameObject& object, const std::string& name)
    {
        LuaScriptComponent* script = object.AddComponent<LuaScriptComponent>();
        script->Name = name;
        // The name and the path follow the given name, so "first" gives
        // resource/scripts/first.lua.
        script->SetScriptPath("resource/scripts/" + name + ".lua");
        return script;
    }

    static std::vector<std::string> ScriptNames(const GameObject& object)
    {
        std::vector<std::string> names;
        // The order follows mBehaviors, which shows which scripts survived and in what order.
        for (const IBehavior* behavior : object.mBehaviors)
            names.push_back(behavior->Name);
        return names;
    }

    // The ids of the objects the copy buffer names; -1 for one that is gone.
    std::vector<int> CopiedIds()
    {
        std::vector<int> ids;
        for (ObjectHandles::Handle handle : Commands().mCopyBuffer) {
            const GameObject* object = Commands().mHandles.Find(handle);
            // A handle that no longer finds its object gives -1.
            ids.push_back(object ? object->mID : -1);
        }
        return ids;
    }

    // The names of the live scene's objects that are alive, in creation order.
    std::vector<std::string> LiveNames()
    {
        std::vector<std::string> names;
        for (const GameObject* object : Live().GetCreatedObjects())
            if (object->mState != kStateDestroyed)
                names.push_back(object->mName);
        return names;
    }

    // The live scene as its file would hold it.
    nlohmann::json SceneJson() { return Live().ToJson(); }

    std::string Pasted()
    {
        // Paste prints its messages to stdout, so an empty capture means a paste that printed
        // nothing.
        testing::internal::CaptureStdout();
        Commands().Paste();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(ObjectCommandsTest, RemovingAComponentAndUndoingBringsBackItsValues)
{
    // Captureless lambdas convert to the function pointer that CheckRemoveRoundTrip takes.
    CheckRemoveRoundTrip<SpriteComponent>([](SpriteComponent& sprite) {
        sprite.mSortingLayer = "Foreground";
        sprite.mTextureName = "crate";
    });
    CheckRemoveRoundTrip<RigidbodyComponent>([](RigidbodyComponent& body) {
        body.gravityScale = 3.5f;
        body.bUseGravity = true;
    });
    CheckRemoveRoundTrip<CameraComponent>([](CameraComponent& camera) {
        camera.orthographic = false;
        camera.fieldOfView = 60.0f;
    });
    CheckRemoveRoundTrip<TransformComponent>([](TransformComponent& transform) {
        transform.position = {1.0f, 2.0f, 3.0f};
    });
    // reports is the fixture's assertion log, and none of the four round trips may add to it.
    EXPECT_TRUE(reports.empty());
}

TEST_F(ObjectCommandsTest, UndoingAnAddTakesItOffAndRedoAddsAFreshOne)
{
    GameObject& object = *Object(MakeObject("target"));
    Commands().AddComponent<RigidbodyComponent>(&object);
    RigidbodyComponent* added = object.GetComponent<RigidbodyComponent>();
    ASSERT_NE(added, nullptr);
    // Setting 7 lets the redo show a new default of 1.0 rather than the edited component coming
    // back.
    added->gravityScale = 7.0f;

    Commands().Undo();
    EXPECT_EQ(object.GetComponent<RigidbodyComponent>(), nullptr);
    EXPECT_FALSE(object.mComponentMask.test(RIGIDBODY));
    EXPECT_EQ(added->mState, kStateDestroyed);

    Commands().Redo();
    RigidbodyComponent* fresh = object.GetComponent<RigidbodyComponent>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->gravityScale, 1.0f) << "a new component with default values";
}

TEST_F(ObjectCommandsTest, RemovingAComponentTheObjectLacksRecordsNothing)
{
    GameObject& object = *Object(MakeObject("target"));
    Commands().RemoveComponent<SpriteComponent>(&object);
    // The object has no sprite, so nothing is pushed.
    EXPECT_EQ(Commands().UndoCount(), 0u);
}

TEST_F(ObjectCommandsTest, AddCommandsReportANullObject)
{
    Commands().AddComponent<SpriteComponent>(nullptr);
    Commands().Undo();
    // Each null object is reported once by execute and once by undo.
    EXPECT_EQ(reports, (std::vector<Report>{
                           {"addcommands", 40, "CMD_AddComponent->execute: Object is nullptr"},
                           {"addcommands", 46, "CMD_AddComponent->undo: Object is nullptr"},
                       }));
}

TEST_F(ObjectCommandsTest, UndoingAnAddedScriptRemovesOnlyThatScript)
{
    GameObject& object = *Object(MakeObject("scripted"));
    AddScript(object, "first");
    AddScript(object, "second");
    // The script added by command is the third. Undo must take off only that one and leave first
    // and second alive, with the SCRIPT bit still set.
    Commands().AddComponent<LuaScriptComponent>(&object);
    ASSERT_EQ(object.mBehaviors.size(), 3u);

    Commands().Undo();
    EXPECT_EQ(ScriptNames(object), (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(object.mComponentMask.test(SCRIPT));
    for (const IBehavior* behavior : object.mBehaviors)
        EXPECT_EQ(behavior->mState, kStateAlive);
}

TEST_F(ObjectCommandsTest, RemovingTheScriptsAndUndoingBringsBackEveryOne)
{
    GameObject& object = *Object(MakeObject("scripted"));
    AddScript(object, "first");
    AddScript(object, "second");
    // Index 1 is the second script, and its JSON after undo shows the values come back in the same
    // place.
    const nlohmann::json before = Saved(*object.mBehaviors[1]);

    Commands().RemoveComponent<LuaScriptComponent>(&object);
    EXPECT_TRUE(object.mBehaviors.empty());
    EXPECT_FALSE(object.mComponentMask.test(SCRIPT));

    Commands().Undo();
    EXPECT_EQ(ScriptNames(object), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(Saved(*object.mBehaviors[1]), before);
    EXPECT_TRUE(object.mComponentMask.test(SCRIPT));

    Commands().Redo();
    EXPECT_TRUE(object.mBehaviors.empty());
}

TEST_F(ObjectCommandsTest, DeletingSelectedObjectsIsOneStepThatRebuildsThemWhole)
{
    const int32_t parentId = MakeObject("parent");
    const int32_t childId = MakeObject("child");
    Object(childId)->SetParent(parentId);
    Object(parentId)->mChildren.push_back(childId);
    Object(childId)->AddComponent<SpriteComponent>()->mTextureName = "crate";
    const int32_t otherId = MakeObject("other");
    MakeObject("bystander");

    // StartRecord and EndRecord group both removes into one undo step.
    Commands().StartRecord();
    Commands().RemoveGameObject(parentId);
    Commands().RemoveGameObject(otherId);
    EXPECT_TRUE(Commands().EndRecord());
    // Removing the parent also takes the child, so only bystander is left.
    EXPECT_EQ(LiveNames(), (std::vector<std::string>{"bystander"}));

    Commands().Undo();
    GameObject* parent = Live().FindGameObject("parent");
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(Live().FindGameObject("other"), nullptr);
    GameObject* child = parent->FindChild("child");
    ASSERT_NE(child, nullptr) << "the children come back with their parent";
    EXPECT_EQ(child->mParent, parent->mID);
    ASSERT_NE(child->GetComponentGraphics(), nullptr);
    EXPECT_EQ(child->GetComponentGraphics()->mTextureName, "crate");
    EXPECT_EQ(child->GetComponentGraphics()->mState, kStateAlive);
    // The transforms are linked again as well as the ids.
    EXPECT_EQ(child->GetComponentTransform()->parent, parent->GetComponentTransform());

    Commands().Redo();
    EXPECT_EQ(LiveNames(), (std::vector<std::string>{"bystander"}))
        << "Redo deletes the rebuilt objects";
    Commands().Undo();
    EXPECT_NE(Live().FindGameObject("parent"), nullptr);
    EXPECT_NE(Live().FindGameObject("other"), nullptr);
}

TEST_F(ObjectCommandsTest, AnUndeletedChildIsLinkedToItsParentAgain)
{
    const int32_t parentId = MakeObject("parent");
    const int32_t childId = MakeObject("child");
    Object(childId)->SetParent(parentId);
    Object(parentId)->mChildren.push_back(childId);

    Commands().RemoveGameObject(childId);
    EXPECT_TRUE(Object(parentId)->mChildren.empty());
    Commands().Undo();
    GameObject* child = Object(parentId)->FindChild("child");
    ASSERT_NE(child, nullptr);
    // Undo makes a new object with a new id and puts it under the same parent.
    EXPECT_NE(child->mID, childId) << "a new object, not the old slot";
    EXPECT_EQ(child->mParent, parentId);
}

// Undo of a delete is made whole or not at all: with the sprite pool filled since, nothing of the
// tree comes back and one line names the pool.
TEST_F(ObjectCommandsTest, AnUndeleteThatNoLongerFitsMakesNothing)
{
    const int32_t parentId = MakeObject("parent");
    const int32_t childId = MakeObject("child");
    Object(childId)->SetParent(parentId);
    Object(parentId)->mChildren.push_back(childId);
    Object(childId)->AddComponent<SpriteComponent>();
    Commands().RemoveGameObject(parentId);

    // The pool is filled after the delete, so the child's sprite has no room. The object and
    // transform counts taken next must not move when the undo is refused.
    FillComponentPool<SpriteComponent>(Live());
    const std::size_t objects = Live().GetObjectHolder().Size();
    const std::size_t transforms = Live().GetComponentHolder<TransformComponent>().Size();
    ::testing::internal::CaptureStderr();
    Commands().Undo();
    const std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "[Editor][ERROR] Undo of the delete of \"parent\": a scene holds at most 4096 "
                   "\"Sprite\" components; nothing was made.\n");
    EXPECT_EQ(Live().FindGameObject("parent"), nullptr);
    EXPECT_EQ(Live().GetObjectHolder().Size(), objects);
    EXPECT_EQ(Live().GetComponentHolder<TransformComponent>().Size(), transforms);
}

// An undo that a full pool refuses changes nothing, says why in one line and stays the next undo,
// so that it can be tried again once there is room.
struct RefusedUndo {
    const char* name;
    // Makes the command on the "crate" object, which has a sprite.
    void (*act)(EditorCommandSystem& commands, GameObject& crate);
    const char* line;
};

class RefusedUndoTest : public ObjectCommandsTest, public testing::WithParamInterface<RefusedUndo> {
};

TEST_P(RefusedUndoTest, StaysOnTheUndoStackAndSaysWhy)
{
    GameObject& crate = *Object(MakeObject("crate"));
    crate.AddComponent<SpriteComponent>()->mTextureName = "crate";
    MakeObject("plain");
    const nlohmann::json start = SceneJson();
    // Each parameter makes exactly one undo step on crate.
    GetParam().act(Commands(), crate);
    ASSERT_EQ(Commands().UndoCount(), 1u);
    FillComponentPool<SpriteComponent>(Live());
    // done is taken after the fill, so the comparison covers the filled pool too.
    const nlohmann::json done = SceneJson();

    ::testing::internal::CaptureStderr();
    Commands().Undo();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), GetParam().line);
    EXPECT_EQ(SceneJson(), done) << "nothing of the step is undone";
    EXPECT_EQ(Commands().UndoCount(), 1u);
    EXPECT_EQ(Commands().RedoCount(), 0u);
    // The message is built only when the check fails, that is when reports has an element, so
    // front() is valid.
    EXPECT_TRUE(reports.empty()) << reports.front();

    // One sprite freed: the same undo goes through and can be redone.
    Live().GetComponentHolder<SpriteComponent>()[4095].mState = kStateDestroyed;
    Live().RebuildFreeLists();
    Commands().Undo();
    EXPECT_EQ(SceneJson(), start);
    EXPECT_EQ(Commands().UndoCount(), 0u);
    EXPECT_EQ(Commands().RedoCount(), 1u);
    Commands().Redo();
    EXPECT_EQ(SceneJson(), done);
}

// The last lambda names each instance after its param, for example
// ObjectCommands/RefusedUndoTest.StaysOnTheUndoStackAndSaysWhy/Delete.
INSTANTIATE_TEST_SUITE_P(
    ObjectCommands, RefusedUndoTest,
    testing::Values(
        RefusedUndo{"RemoveComponent",
                    [](EditorCommandSystem& commands, GameObject& crate) {
                        commands.RemoveComponent<SpriteComponent>(&crate);
                    },
                    "[Editor][ERROR] Undo of Remove Component \"Sprite\" on \"crate\": a scene "
                    "holds at most 4096 \"Sprite\" components; nothing was made.\n"},
        RefusedUndo{"Delete",
                    [](EditorCommandSystem& commands, GameObject& crate) {
                        commands.RemoveGameObject(crate.mID);
                    },
                    "[Editor][ERROR] Undo of the delete of \"crate\": a scene holds at most 4096 "
                    "\"Sprite\" components; nothing was made.\n"},
        // The group's other delete, undone first, is taken back again.
        RefusedUndo{"DeleteOfTwoAsOneStep",
                    [](EditorCommandSystem& commands, GameObject& crate) {
                        commands.StartRecord();
                        commands.RemoveGameObject(crate.mID);
                        // plain is found by name through crate's scene. It has no sprite, so only
                        // crate's undelete is refused.
                        commands.RemoveGameObject(crate.mScene->FindGameObject("plain")->mID);
                        commands.EndRecord();
                    },
                    "[Editor][ERROR] Undo of the delete of \"crate\": a scene holds at most 4096 "
                    "\"Sprite\" components; nothing was made.\n"}),
    [](const testing::TestParamInfo<RefusedUndo>& info) { return info.param.name; });

TEST_F(ObjectCommandsTest, DeletingAnInactiveOrUnknownObjectMakesNoCommand)
{
    const int32_t id = MakeObject("gone");
    // An object removed outside the commands, an id never made and -1 all make no step.
    Live().RemoveGameObject(id);
    Commands().RemoveGameObject(id);
    Commands().RemoveGameObject(99999);
    Commands().RemoveGameObject(-1);
    EXPECT_EQ(Commands().UndoCount(), 0u);
}

TEST_F(ObjectCommandsTest, CopyAndPasteMakeClonesThatUndoAndRedo)
{
    const int32_t id = MakeObject("crate");
    MakeObject("bystander");
    editor->selection = {id};
    Commands().Copy();
    // Two pastes of one copy give two clones, each named after the source with " Clone" added.
    EXPECT_EQ(Pasted(), "");
    EXPECT_EQ(Pasted(), "");
    EXPECT_EQ(LiveNames(),
              (std::vector<std::string>{"crate", "bystander", "crate Clone", "crate Clone"}))
        << "each Paste clones again";

    // Copying a clone and pasting it adds " Clone" again.
    editor->selection = {Live().FindGameObject("crate Clone")->mID};
    Commands().Copy();
    Pasted();
    EXPECT_EQ(LiveNames().back(), "crate Clone Clone");

    // One undo per paste takes off all three clones.
    for (int i = 0; i < 3; ++i)
        Commands().Undo();
    EXPECT_EQ(LiveNames(), (std::vector<std::string>{"crate", "bystander"}));
    Commands().Redo();
    Commands().Undo();
    EXPECT_EQ(LiveNames(), (std::vector<std::string>{"crate", "bystander"}));
}

TEST_F(ObjectCommandsTest, PasteNeedsACopyAndSkipsWhatIsGone)
{
    EXPECT_EQ(Pasted(), "[Command System] Copy buffer is empty. Nothing to Paste.\n");

    const int32_t keptId = MakeObject("kept");
    const int32_t goneId = MakeObject("gone");
    // Ids 99999 and -7 name no object, so Copy keeps kept and gone in selection order.
    editor->selection = {keptId, 99999, -7, goneId};
    Commands().Copy();
    EXPECT_EQ(CopiedIds(), (std::vector<int>{keptId, goneId}));
    editor->selection.clear();
    Commands().Copy();
    EXPECT_EQ(CopiedIds(), (std::vector<int>{keptId, goneId}))
        << "copying nothing keeps the earlier copy";

    // gone is removed after the copy, so the paste skips it and clones only kept.
    Live().RemoveGameObject(goneId);
    Pasted();
    EXPECT_EQ(LiveNames(), (std::vector<std::string>{"kept", "kept Clone"}));

    // With kept removed and its clone undone, nothing in the buffer exists. The count is 0 because
    // the one paste step was undone and the new paste pushes none.
    Live().RemoveGameObject(keptId);
    Commands().Undo();
    Pasted();
    EXPECT_EQ(LiveNames(), std::vector<std::string>{});
    EXPECT_EQ(Commands().UndoCount(), 0u) << "a paste that clones nothing is no undo step";
}

TEST_F(ObjectCommandsTest, AScriptTakenOffOutsideTheCommandsLeavesTheirEditsNothingToChange)
{
    GameObject& object = *Object(MakeObject("scripted"));
    LuaScriptComponent* first = AddScript(object, "first");
    AddScript(object, "second");
    // StartEdit is given first's Name, and EndEdit records the rename as one step.
    Commands().StartEdit(&first->Name);
    first->Name = "renamed";
    Commands().EndEdit();

    // As the script panel's "Cannot Undo" removal does: the second script is now the first.
    object.mBehaviors.front()->mState = kStateDestroyed;
    object.mBehaviors.erase(object.mBehaviors.begin());
    // Tells the handle table that script 0 of this object is gone. The undo then prints "no longer
    // exists" instead of renaming second.
    Commands().mHandles.ComponentRemoved(object, SCRIPT, 0);

    testing::internal::CaptureStdout();
    Commands().Undo();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("no longer exists"), std::string::npos);
    EXPECT_EQ(ScriptNames(object), std::vector<std::string>{"second"})
        << "the edit must not reach the script that took the place of its own";
}

TEST_F(ObjectCommandsTest, StopKeepsTheCommandsMadeBeforePlayAndDropsTheOnesMadeWhilePlaying)
{
    MakeObject("target");
    GameObject* target = Live().FindGameObject("target");
    Commands().AddComponent<SpriteComponent>(target);
    Commands().AddComponent<CameraComponent>(target);
    // The camera add is undone, so it sits on the redo side of the default history.
    Commands().Undo();
    EditorSceneView& view = *editor->CurrentSceneView();
    // Makes the scene view's own history current, with the default one as previous, so the rigid
    // body and the rename are recorded there.
    Commands().mPreviousHistory = Commands().mCurrentHistory;
    Commands().mCurrentHistory = view.OwnHistory();
    Commands().AddComponent<RigidbodyComponent>(target);
    // The rename is left open. Play is expected to close it and record it first.
    Commands().StartEdit(&target->mName);
    target->mName = "renamed";

    ASSERT_TRUE(editor->Play());
    EXPECT_FALSE(Commands().mIsEditing) << "the typed name is recorded before Play";
    GameObject* played = Live().FindGameObject("renamed");
    Commands().AddComponent<UIComponent>(played);
    Commands().StartEdit(&played->mTag);
    // The open tag edit is not yet a step, so only the UI add counts.
    EXPECT_EQ(Commands().UndoCount(), 1u) << "only what was made while playing";
    editor->Stop();

    EXPECT_EQ(EditorCommandSystem::sEditCommand, nullptr);
    EXPECT_FALSE(Commands().mIsEditing);
    // target is looked up again after Stop, by its new name.
    target = Live().FindGameObject("renamed");
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(target->mComponentMask[UI]);
    EXPECT_EQ(Commands().UndoCount(), 2u) << "the rigid body and the name";
    // Two undos take back the name and the rigid body on the reloaded object.
    Commands().Undo();
    Commands().Undo();
    EXPECT_EQ(target->mName, "target");
    EXPECT_FALSE(target->mComponentMask[RIGIDBODY]) << "the reloaded object is the one named";
    // Switching back to the default history by hand shows it kept the sprite add and the camera
    // undone earlier.
    Commands().mCurrentHistory = &Commands().mDefaultHistory;
    Commands().mPreviousHistory = nullptr;
    EXPECT_EQ(Commands().UndoCount(), 1u);
    EXPECT_EQ(Commands().RedoCount(), 1u) << "the sprite, and the camera undone before";
    Commands().Redo();
    EXPECT_TRUE(target->mComponentMask[CAMERA]);
}

} // namespace
} // namespace Vessin
