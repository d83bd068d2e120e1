#include "editor/commandhistory.h"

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
}

} // namespace Vessin
