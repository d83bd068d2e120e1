#pragma once
#include "editor/commandhistory.h"
#include "editor/objecthandles.h"
#include "engine/events/ievent.h"
#include "engine/memory/freelistallocator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vessin {

class CMD_MultCommand;
class EventManager;
class GameObject;

// The editor's undo and redo: every edit of the live scene is a command, recorded on the current
// history by the push rule: appended to the open group while one is recorded, otherwise pushed on
// the undo stack, which clears the redo stack. Commands come from this system's arena.
class EditorCommandSystem {
public:
    struct OnEditorUndo : IEvent {};
    struct OnEditorRedo : IEvent {};

    static constexpr std::size_t kArenaSize = 100000000;

    EditorCommandSystem();
    // Deletes a pending edit and an open group, then every history command, before the arena.
    ~EditorCommandSystem();
    EditorCommandSystem(const EditorCommandSystem&) = delete;
    EditorCommandSystem& operator=(const EditorCommandSystem&) = delete;

    // Makes the default history current and subscribes the undo and redo handlers.
    void Init(EventManager& events);

    // The newest command of the current history is undone, or the last undone one redone;
    // nothing on an empty stack. A command whose run is refused (it says why) stays where it is.
    void Undo();
    void Redo();
    void OnUndoEvent(const OnEditorUndo& event);
    void OnRedoEvent(const OnEditorRedo& event);
    std::size_t UndoCount() const;
    std::size_t RedoCount() const;
    // Counts what may have changed the live scene: commands recorded, undone and redone, and
    // changes the panels make without a command. Unchanged, the scene is as it was.
    uint64_t Changes() const { return mChanges; }
    // A panel changed what the object saves without recording it (the few edits that cannot be
    // undone), so the unsaved state is looked at again; null when the object is not known.
    void NoteUnrecordedChange(const GameObject* object);

    // What may have changed the live scene since the last call: the objects the commands and the
    // open edit named, the ids of the objects scripts reached, whether commands made or removed
    // objects, and whether anything changed that no command named (objects made or removed
    // outside the commands included).
    struct SceneChanges {
        std::vector<ObjectHandles::Handle> objects;
        std::vector<int32_t> reached;
        bool restructured = false;
        bool unnamed = false;
    };
    SceneChanges TakeSceneChanges();

    // The push rule, for a command its maker has made (and executed where it should be). Null is
    // ignored.
    void PushCommand(ICommand* command);
    // Executes the command, then the push rule. Null is ignored.
    void PerformAndPush(ICommand* command);

    // A bracket around several command-making calls, which become one undo step. A second
    // StartRecord is reported and keeps the open group. EndRecord is true when a group was
    // recorded; an empty one is dropped.
    void StartRecord();
    bool EndRecord();

    // A bracket around a change of one value made in place: StartEdit keeps the value as it is,
    // EndEdit records the change as one command, or nothing when the value is as it was.
    // Types: float, std::string, glm::vec3, lists of string pairs and waypoint lists.
    template <class T> void StartEdit(T* target);
    void EndEdit();
    // Closes the pending edit, recorded if changed, as EndEdit does without its bracket check.
    void ClosePendingEdit();
    // Drops the pending edit unrecorded.
    void CancelEdit();
    // Puts the new value in as a command. Types: float, std::string, int, bool, 16-bit sets and
    // the physics enumerations.
    template <class T> void EditData(T* target, T newValue);
    // Records a change the caller has made already. Types: int and waypoint lists.
    template <class T> void RecordEdit(T* target, T previousValue);

    // Object and component commands on the live scene.
    template <class T> void AddComponent(GameObject* object);
    // Nothing when the object has no T.
    template <class T> void RemoveComponent(GameObject* object);
    // Nothing unless the id names an active object.
    void RemoveGameObject(int id);
    // Remembers the selected objects of the live scene, by handle; nothing when none is alive.
    void Copy();
    // Clones the copied objects that are still alive, as one command.
    void Paste();
    // Forgets what was copied: the objects of a scene that was opened or reloaded since are others.
    void ClearCopyBuffer();

    // Called when another scene was opened: the pending edit is dropped, every history the system
    // knows (default, current, previous) is emptied and every handle finds nothing, as they all
    // name objects of the old scene. The copy buffer is the caller's to clear.
    void ClearSceneReferences();

    FreeListAllocator mCommandArena;
    CommandHistory mDefaultHistory;
    CommandHistory* mPreviousHistory = nullptr;
    CommandHistory* mCurrentHistory = nullptr;
    // The copied objects, in selection order.
    std::vector<ObjectHandles::Handle> mCopyBuffer;
    bool mIsRecording = false;
    bool mIsEditing = false;
    // How every command, and the copy buffer, names objects of the live scene.
    ObjectHandles mHandles;
    // A tracked widget has opened the pending edit; mEditWidget is its GUI id.
    bool EditWidgetEditOpen = false;
    unsigned int mEditWidget = 0;

    // The group being recorded and the pending value edit; null when there is none.
    static CMD_MultCommand* CurrentMultCommand;
    static ICommand* sEditCommand;

private:
    // Runs the command, noting whether it made or removed objects, and whether something outside
    // the commands did since the last command.
    // False when the run was refused.
    bool RunTracked(ICommand& command, bool (ICommand::*run)());
    // RunTracked, then NoteNamed unless refused.
    bool RunNoted(ICommand& command, bool (ICommand::*run)());
    void NoteNamed(const ICommand& command);

    uint64_t mChanges = 0;
    SceneChanges mSceneChanges;
    // The objects' structure as the last command or TakeSceneChanges left it.
    uint64_t mStructureSeen;
};

// The editor's command system, the one every panel and window records into.
EditorCommandSystem& EditorCommands();

} // namespace Vessin
