/*
 * Records editor changes as commands on the current history and moves them between its undo and
 * redo stacks. A command reaches the history through PushCommand in one of several ways: directly,
 * after PerformAndPush has run it, inside the group that StartRecord and EndRecord bracket, or as
 * the value edit that StartEdit and EndEdit bracket. Every run goes through RunTracked, which
 * compares the structure version before and after the run, and through NoteNamed, which counts the
 * change and collects the handles the command names. TakeSceneChanges hands that collected record
 * to its caller and starts an empty one. The open group and the pending edit are static, so there
 * is one of each at most.
 */
#include "editor/editorcommandsystem.h"

#include "editor/cmd_addcomponent.h"
#include "editor/cmd_editdata.h"
#include "editor/cmd_multcommand.h"
#include "editor/cmd_pastegameobjects.h"
#include "editor/cmd_removecomponent.h"
#include "editor/cmd_removegameobject.h"
#include "editor/editorsystem.h"
#include "engine/assertreport.h"
#include "engine/engine.h"
#include "engine/events/eventmanager.h"
#include "objects/factory.h"
#include "objects/structureversion.h"
#include "physics/physicsenums.h"
#include "scripting/bindings/reachedobjects.h"

#include <bitset>
#include <iostream>
#include <utility>

namespace Vessin {

// Shared by every instance of the system; the destructor deletes a group that is still open.
CMD_MultCommand* EditorCommandSystem::CurrentMultCommand = nullptr;
ICommand* EditorCommandSystem::sEditCommand = nullptr;

// Starting mStructureSeen at the current version means structure changes made before construction
// are not reported as unnamed.
EditorCommandSystem::EditorCommandSystem()
    : mCurrentHistory(&mDefaultHistory), mStructureSeen(StructureVersion::Current())
{
    mCommandArena.Init(kArenaSize);
}

// The pending edit and the open group sit on no history, so they are deleted here before the
// default history is cleared.
EditorCommandSystem::~EditorCommandSystem()
{
    CancelEdit();
    delete CurrentMultCommand;
    CurrentMultCommand = nullptr;
    mDefaultHistory.Clear();
}

EditorCommandSystem& EditorCommands()
{
    // Needs the engine's editor system to exist.
    return TheEngine().mEditorSystem->commandSystem;
}

void EditorCommandSystem::Init(EventManager& events)
{
    mCurrentHistory = &mDefaultHistory;
    events.Subscribe(this, &EditorCommandSystem::OnUndoEvent);
    events.Subscribe(this, &EditorCommandSystem::OnRedoEvent);
}

namespace {
// Runs the newest command of one stack, then moves it to the back of the other; a refused run
// leaves it where it is.
template <class Run>
void MoveNewest(std::deque<ICommand*>& from, std::deque<ICommand*>& to, Run run)
{
    // An empty stack never calls run. A refused run leaves both stacks untouched. Example: undo
    // [A, B] with an empty redo stack: Undo calls B's TakeBack and, if that succeeds, leaves undo
    // [A] and redo [B].
    if (from.empty() || !run(*from.back()))
        return;
    to.push_back(from.back());
    from.pop_back();
}
} // namespace

void EditorCommandSystem::Undo()
{
    if (mCurrentHistory)
        MoveNewest(mCurrentHistory->mUndoStack, mCurrentHistory->mRedoStack,
                   [this](ICommand& command) { return RunNoted(command, &ICommand::TakeBack); });
}

void EditorCommandSystem::Redo()
{
    if (mCurrentHistory)
        MoveNewest(mCurrentHistory->mRedoStack, mCurrentHistory->mUndoStack,
                   [this](ICommand& command) { return RunNoted(command, &ICommand::Perform); });
}

bool EditorCommandSystem::RunNoted(ICommand& command, bool (ICommand::*run)())
{
    // A refused run is neither counted in mChanges nor names any object.
    if (!RunTracked(command, run))
        return false;
    NoteNamed(command);
    return true;
}

void EditorCommandSystem::OnUndoEvent(const OnEditorUndo&)
{
    Undo();
}

void EditorCommandSystem::OnRedoEvent(const OnEditorRedo&)
{
    Redo();
}

std::size_t EditorCommandSystem::UndoCount() const
{
    return mCurrentHistory ? mCurrentHistory->mUndoStack.size() : 0;
}

std::size_t EditorCommandSystem::RedoCount() const
{
    return mCurrentHistory ? mCurrentHistory->mRedoStack.size() : 0;
}

void EditorCommandSystem::PushCommand(ICommand* command)
{
    if (!command)
        return;
    // Noting comes before the group check, so a grouped command is counted at once; the group is
    // counted again when EndRecord pushes it.
    NoteNamed(*command);
    // A group that could not be had leaves its commands to be recorded one by one.
    if (mIsRecording && CurrentMultCommand) {
        CurrentMultCommand->mCommands.push_back(command);
        return;
    }
    mCurrentHistory->mUndoStack.push_back(command);
    // A new step makes the undone ones meaningless, so the redo stack is emptied.
    mCurrentHistory->ClearRedo();
}

void EditorCommandSystem::StartRecord()
{
    if (mIsRecording) {
        AssertReport(AssertSites::kStartRecordMismatch, "StartRecord/EndRecord mismatch!");
        // The open group holds executed commands; replacing it would lose them.
        if (CurrentMultCommand)
            return;
    }
    // A second StartRecord with no group left open starts a fresh group.
    mIsRecording = true;
    CurrentMultCommand = new CMD_MultCommand();
    if (!CurrentMultCommand)
        AssertReport(AssertSites::kGroupArenaFull, "CommandSystem::FreeList ran out of memory!");
}

bool EditorCommandSystem::EndRecord()
{
    if (!mIsRecording)
        AssertReport(AssertSites::kEndRecordMismatch, "StartRecord/EndRecord mismatch!");
    // Recording ends even after a reported mismatch, so a stray EndRecord cannot leave the system
    // recording.
    mIsRecording = false;
    CMD_MultCommand* group = CurrentMultCommand;
    CurrentMultCommand = nullptr;
    if (!group) {
        AssertReport(AssertSites::kEndRecordNoGroup, "EndRecord: MultCommand is a nullptr!");
        return false;
    }
    // An empty bracket is dropped instead of becoming an undo step that does nothing.
    if (group->IsEmpty()) {
        delete group;
        return false;
    }
    PushCommand(group);
    return true;
}

template <class T> void EditorCommandSystem::StartEdit(T* target)
{
    // A nested StartEdit closes the earlier edit first, recorded if changed, so the earlier edit
    // is not lost.
    if (mIsEditing) {
        AssertReport(AssertSites::kStartEditMismatch, "StartEdit and EndEdit mismatch.");
        ClosePendingEdit();
    }
    mIsEditing = true;
    // The command is built from a copy of the current value, which is what undo restores.
    sEditCommand = new CMD_EditData<T>(target, *target);
}

void EditorCommandSystem::EndEdit()
{
    if (!mIsEditing)
        AssertReport(AssertSites::kEndEditMismatch, "StartEdit and EndEdit mismatch.");
    ClosePendingEdit();
}

void EditorCommandSystem::ClosePendingEdit()
{
    // The state is reset before the null check, so even a missing command leaves the system not
    // editing.
    mIsEditing = false;
    EditWidgetEditOpen = false;
    mEditWidget = 0;
    ICommand* command = sEditCommand;
    sEditCommand = nullptr;
    if (!command) {
        AssertReport(AssertSites::kEndEditNoCommand, "sEditCommand is a nullptr.");
        return;
    }
    if (command->IsUnchanged()) {
        // The value may have been elsewhere meanwhile, when the marker looked or a save wrote it.
        command->NameObjects(mSceneChanges.objects);
        delete command;
        std::cout << "Data was not changed so no command generated." << std::endl;
        return;
    }
    // The target holds the new value already and the command the old one.
    PushCommand(command);
}

void EditorCommandSystem::CancelEdit()
{
    // Unlike ClosePendingEdit, nothing is named or counted here: the edit vanishes as if it had
    // never started.
    mIsEditing = false;
    EditWidgetEditOpen = false;
    mEditWidget = 0;
    delete sEditCommand;
    sEditCommand = nullptr;
}

void EditorCommandSystem::PerformAndPush(ICommand* command)
{
    if (!command)
        return;
    // A refused first run did nothing: there is nothing to undo.
    if (!RunTracked(*command, &ICommand::Perform)) {
        delete command;
        return;
    }
    PushCommand(command);
}

bool EditorCommandSystem::RunTracked(ICommand& command, bool (ICommand::*run)())
{
    const uint64_t before = StructureVersion::Current();
    // Example: mStructureSeen 4 and the current version 5 mean that something outside the commands
    // made or removed objects, so unnamed is set. If the run then moves the version to 6,
    // restructured is set and 6 is remembered.
    mSceneChanges.unnamed = mSceneChanges.unnamed || before != mStructureSeen;
    const bool ran = (command.*run)();
    mStructureSeen = StructureVersion::Current();
    mSceneChanges.restructured = mSceneChanges.restructured || mStructureSeen != before;
    return ran;
}

void EditorCommandSystem::NoteNamed(const ICommand& command)
{
    // The count rises even when the command can name nothing; in that case unnamed marks that some
    // change went unnamed.
    ++mChanges;
    if (!command.NameObjects(mSceneChanges.objects))
        mSceneChanges.unnamed = true;
}

EditorCommandSystem::SceneChanges EditorCommandSystem::TakeSceneChanges()
{
    // Structure changes since the last command are counted here as well, so none slips through
    // between commands.
    if (StructureVersion::Current() != mStructureSeen)
        mSceneChanges.unnamed = true;
    mStructureSeen = StructureVersion::Current();
    // A script may change what it reaches (a UI hook runs while the editor stands).
    mSceneChanges.reached = ReachedObjects::Take();
    // An open edit changes its value at every step of a drag. A target outside the scene's
    // objects names none and changes none.
    if (sEditCommand)
        sEditCommand->NameObjects(mSceneChanges.objects);
    // Each change is reported once: the caller gets the collected record and the system starts
    // again from an empty one.
    return std::exchange(mSceneChanges, SceneChanges());
}

namespace {
// Makes the command, executes it and records it; nothing when the arena has no room.
template <class Command, class... Args>
void ExecuteAndPush(EditorCommandSystem& system, Args&&... args)
{
    // The constructor arguments are forwarded unchanged, so each command type takes the arguments
    // it declares.
    system.PerformAndPush(new Command(std::forward<Args>(args)...));
}

Scene& LiveScene()
{
    return gEngine->mFactory->GetLiveScene();
}
} // namespace

template <class T> void EditorCommandSystem::EditData(T* target, T newValue)
{
    ExecuteAndPush<CMD_EditData<T>>(*this, target, std::move(newValue));
}

template <class T> void EditorCommandSystem::RecordEdit(T* target, T previousValue)
{
    // The command is not run, because the target already holds the new value; the command keeps
    // previousValue for undo.
    PushCommand(new CMD_EditData<T>(target, std::move(previousValue)));
}

// The templates are defined only in this file, so only the types instantiated below can be used
// from other files.
template void EditorCommandSystem::StartEdit<float>(float*);
template void EditorCommandSystem::StartEdit<std::string>(std::string*);
template void EditorCommandSystem::StartEdit<glm::vec3>(glm::vec3*);
template void EditorCommandSystem::StartEdit<std::vector<std::pair<std::string, std::string>>>(
    std::vector<std::pair<std::string, std::string>>*);
template void EditorCommandSystem::StartEdit<std::vector<Waypoint>>(std::vector<Waypoint>*);
template void EditorCommandSystem::EditData<float>(float*, float);
template void EditorCommandSystem::EditData<std::string>(std::string*, std::string);
template void EditorCommandSystem::EditData<int>(int*, int);
template void EditorCommandSystem::EditData<bool>(bool*, bool);
template void EditorCommandSystem::EditData<std::bitset<16>>(std::bitset<16>*, std::bitset<16>);
template void EditorCommandSystem::EditData<Physics::BodyType>(Physics::BodyType*,
                                                               Physics::BodyType);
template void EditorCommandSystem::EditData<Physics::Collider>(Physics::Collider*,
                                                               Physics::Collider);
template void EditorCommandSystem::EditData<Physics::CollisionMode>(Physics::CollisionMode*,
                                                                    Physics::CollisionMode);
template void EditorCommandSystem::RecordEdit<int>(int*, int);
template void EditorCommandSystem::RecordEdit<std::vector<Waypoint>>(std::vector<Waypoint>*,
                                                                     std::vector<Waypoint>);

template <class T> void EditorCommandSystem::AddComponent(GameObject* object)
{
    ExecuteAndPush<CMD_AddComponent<T>>(*this, object);
}

template <class T> void EditorCommandSystem::RemoveComponent(GameObject* object)
{
    // The component mask bit of T decides, so removing a component the object lacks records
    // nothing.
    if (!object || !object->mComponentMask.test(T::kType))
        return;
    ExecuteAndPush<CMD_RemoveComponent<T>>(*this, object);
}

// VESSIN_COMPONENT_KINDS expands this macro once per component kind, instantiating AddComponent
// and RemoveComponent for each component type.
#define VESSIN_COMPONENT_COMMANDS(name, type, T, key, byNumber)                                    \
    template void EditorCommandSystem::AddComponent<T>(GameObject*);                               \
    template void EditorCommandSystem::RemoveComponent<T>(GameObject*);
VESSIN_COMPONENT_KINDS(VESSIN_COMPONENT_COMMANDS)
#undef VESSIN_COMPONENT_COMMANDS

void EditorCommandSystem::RemoveGameObject(int id)
{
    const GameObject* object = LiveScene().GetObjectHolder().Get(id);
    // A missing or inactive object yields no command, so no empty undo step is recorded.
    if (!object || !object->mActive)
        return;
    ExecuteAndPush<CMD_RemoveGameObject>(*this, id);
}

void EditorCommandSystem::Copy()
{
    // Objects are kept by handle rather than id, so a later paste can tell whether each source
    // still exists.
    std::vector<ObjectHandles::Handle> copied;
    for (int id : gEngine->EditorSelection()) {
        const ObjectHandles::Handle handle = mHandles.Of(LiveScene().GetObjectHolder().Get(id));
        if (handle != ObjectHandles::kNone)
            copied.push_back(handle);
    }
    // If no selected object has a handle, the previous buffer is kept.
    if (!copied.empty())
        mCopyBuffer = std::move(copied);
}

void EditorCommandSystem::Paste()
{
    if (mCopyBuffer.empty()) {
        std::cout << "[Command System] Copy buffer is empty. Nothing to Paste." << std::endl;
        return;
    }
    auto* paste = new CMD_PasteGameObjects(mCopyBuffer);
    if (!paste)
        return;
    // The run's result is ignored here; whether anything was cloned decides if the command is
    // kept.
    RunTracked(*paste, &ICommand::Perform);
    // Every source is gone: there is nothing to undo.
    if (paste->ClonedNothing()) {
        delete paste;
        return;
    }
    PushCommand(paste);
}

void EditorCommandSystem::NoteUnrecordedChange(const GameObject* object)
{
    ++mChanges;
    // An object without a handle cannot be named, so the change is marked as unnamed instead.
    const ObjectHandles::Handle handle = mHandles.Of(object);
    if (handle == ObjectHandles::kNone)
        mSceneChanges.unnamed = true;
    else
        mSceneChanges.objects.push_back(handle);
}

void EditorCommandSystem::ClearCopyBuffer()
{
    mCopyBuffer.clear();
}

void EditorCommandSystem::ClearSceneReferences()
{
    // The pending edit points into the old scene, so it is dropped before the histories are
    // emptied.
    CancelEdit();
    mDefaultHistory.Clear();
    if (mCurrentHistory)
        mCurrentHistory->Clear();
    if (mPreviousHistory)
        mPreviousHistory->Clear();
    mHandles.Clear();
}

} // namespace Vessin
