#pragma once
#include "editor/icommand.h"

#include <cstdint>
#include <deque>
#include <string>

namespace Vessin {

// One undo history: executed commands and undone ones, each used as a stack (newest at the back).
// It owns every command on both. It knows where it stood when the scene was last saved, so the
// unsaved state follows from what was recorded, undone and redone since.
class CommandHistory {
public:
    CommandHistory() = default;
    ~CommandHistory();
    CommandHistory(const CommandHistory&) = delete;
    CommandHistory& operator=(const CommandHistory&) = delete;

    // Deletes the undone commands, newest first.
    void ClearRedo();
    // Deletes the executed commands, then the undone ones, newest first, also the ones set aside;
    // the empty history counts as saved.
    void Clear();

    // True while the newest executed command is the one that was newest at the last MarkSaved
    // (none, for a history that was never saved).
    bool AtSavePoint() const;
    void MarkSaved();

    // While the scene plays, the history's commands are set aside and it starts empty: what is
    // recorded then acts on the played scene, which Stop throws away. Resume deletes those
    // commands and puts the set-aside ones back with their save point. A save made meanwhile wrote
    // the played scene, which Resume does not bring back, so the history is then not at its save
    // point.
    void Suspend();
    void Resume();

    std::deque<ICommand*> mUndoStack;
    std::deque<ICommand*> mRedoStack;
    std::string mName;

private:
    static constexpr uint64_t kNoPosition = 0;
    static constexpr uint64_t kUnreachable = UINT64_MAX;

    static uint64_t Position(const std::deque<ICommand*>& undoStack);

    uint64_t mSavedPosition = kNoPosition;
    bool mSuspended = false;
    std::deque<ICommand*> mAsideUndo;
    std::deque<ICommand*> mAsideRedo;
    uint64_t mAsideSavedPosition = kNoPosition;
};

} // namespace Vessin
