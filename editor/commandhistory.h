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
    // Deletes the executed commands, then the undone ones, newest first.
    void Clear();

    std::deque<ICommand*> mUndoStack;
    std::deque<ICommand*> mRedoStack;
    std::string mName;
};

} // namespace Vessin
