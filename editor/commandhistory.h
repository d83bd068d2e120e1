#pragma once
#include "editor/icommand.h"

#include <deque>
#include <string>

namespace Vessin {

// One undo history: executed commands and undone ones, each used as a stack (newest at the back).
// It owns every command on both.
class CommandHistory {
public:
    CommandHistory() = default;
    ~CommandHistory();
    CommandHistory(const CommandHistory&) = delete;
    CommandHistory& operator=(const CommandHistory&) = delete;

    // Deletes the undone commands, newest first.
    void ClearRedo();
    // Deletes the executed commands, then the undone ones, newest first, also the ones set aside.
    void Clear();

    // While the scene plays, the history's commands are set aside and it starts empty: what is
    // recorded then acts on the played scene, which Stop throws away. Resume deletes those
    // commands and puts the set-aside ones back.
    void Suspend();
    void Resume();

    std::deque<ICommand*> mUndoStack;
    std::deque<ICommand*> mRedoStack;
    std::string mName;

private:
    bool mSuspended = false;
    std::deque<ICommand*> mAsideUndo;
    std::deque<ICommand*> mAsideRedo;
};

} // namespace Vessin
