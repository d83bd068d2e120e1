/*
 * Owns the commands on the undo and redo deques and deletes them on Clear, ClearRedo and
 * destruction. Suspend moves both stacks aside and starts empty; Resume deletes what was recorded
 * since then and restores the set-aside stacks. A repeated Suspend or Resume does nothing.
 */
#include "editor/commandhistory.h"

#include <utility>

namespace Vessin {

namespace {
void DeleteAll(std::deque<ICommand*>& stack)
{
    while (!stack.empty()) {
        // Deleting from the back removes the newest command first.
        delete stack.back();
        stack.pop_back();
    }
}
} // namespace

CommandHistory::~CommandHistory()
{
    Clear();
}

void CommandHistory::ClearRedo()
{
    DeleteAll(mRedoStack);
}

void CommandHistory::Clear()
{
    DeleteAll(mUndoStack);
    DeleteAll(mRedoStack);
    DeleteAll(mAsideUndo);
    DeleteAll(mAsideRedo);
    mSuspended = false;
}

void CommandHistory::Suspend()
{
    if (mSuspended)
        return;
    // std::exchange leaves the live stacks empty, so recording starts afresh.
    mAsideUndo = std::exchange(mUndoStack, {});
    mAsideRedo = std::exchange(mRedoStack, {});
    mSuspended = true;
}

void CommandHistory::Resume()
{
    if (!mSuspended)
        return;
    // The commands recorded while suspended are deleted before the set-aside ones take their
    // place.
    DeleteAll(mUndoStack);
    DeleteAll(mRedoStack);
    mUndoStack = std::exchange(mAsideUndo, {});
    mRedoStack = std::exchange(mAsideRedo, {});
    mSuspended = false;
}

} // namespace Vessin
