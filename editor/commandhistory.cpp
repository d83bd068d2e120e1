#include "editor/commandhistory.h"

#include <utility>

namespace Vessin {

namespace {
void DeleteAll(std::deque<ICommand*>& stack)
{
    while (!stack.empty()) {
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
    mSavedPosition = kNoPosition;
    mAsideSavedPosition = kNoPosition;
}

uint64_t CommandHistory::Position(const std::deque<ICommand*>& undoStack)
{
    return undoStack.empty() ? kNoPosition : undoStack.back()->mSerial;
}

bool CommandHistory::AtSavePoint() const
{
    if (mSuspended)
        return Position(mAsideUndo) == mAsideSavedPosition;
    return Position(mUndoStack) == mSavedPosition;
}

void CommandHistory::MarkSaved()
{
    if (mSuspended)
        mAsideSavedPosition = kUnreachable;
    else
        mSavedPosition = Position(mUndoStack);
}

void CommandHistory::Suspend()
{
    if (mSuspended)
        return;
    mAsideUndo = std::exchange(mUndoStack, {});
    mAsideRedo = std::exchange(mRedoStack, {});
    mAsideSavedPosition = mSavedPosition;
    mSuspended = true;
}

void CommandHistory::Resume()
{
    if (!mSuspended)
        return;
    DeleteAll(mUndoStack);
    DeleteAll(mRedoStack);
    mUndoStack = std::exchange(mAsideUndo, {});
    mRedoStack = std::exchange(mAsideRedo, {});
    mSavedPosition = mAsideSavedPosition;
    mSuspended = false;
}

} // namespace Vessin
