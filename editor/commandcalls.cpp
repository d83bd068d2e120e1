/*
 * Thin wrappers through which editor windows reach EditorCommandSystem's histories, counters, copy
 * buffer and recording groups. The history slots are read and written as a struct, so a focus
 * change can swap the current and previous histories. Grouping calls wrap several commands between
 * StartRecord and EndRecord so they undo as one step.
 */
#include "editor/commandcalls.h"

#include "editor/commandhistory.h"
#include "editor/editorcommandsystem.h"
#include "editor/undowidgets.h"

namespace Vessin {
namespace CommandCalls {

HistorySlots ReadHistorySlots(EditorCommandSystem& commands)
{
    // fallback is always the address of the default history, so it is never null.
    return {commands.mCurrentHistory, commands.mPreviousHistory, &commands.mDefaultHistory};
}

void WriteHistorySlots(EditorCommandSystem& commands, const HistorySlots& slots)
{
    commands.mCurrentHistory = slots.current;
    // Only current and previous are written back, because the default history is a member and
    // cannot be replaced.
    commands.mPreviousHistory = slots.previous;
}

void ClearHistory(CommandHistory* history)
{
    if (history)
        history->Clear();
}

std::size_t HistoryDepth(const CommandHistory* history)
{
    // Only the undo stack counts, so a history holding only undone commands reports 0.
    return history ? history->mUndoStack.size() : 0;
}

std::size_t UndoCount(const EditorCommandSystem& commands)
{
    return commands.UndoCount();
}

std::size_t RedoCount(const EditorCommandSystem& commands)
{
    return commands.RedoCount();
}

bool HasCopiedObjects(const EditorCommandSystem& commands)
{
    return !commands.mCopyBuffer.empty();
}

void Copy(EditorCommandSystem& commands)
{
    commands.Copy();
}

void Paste(EditorCommandSystem& commands)
{
    commands.Paste();
}

void RemoveGameObjects(EditorCommandSystem& commands, const std::vector<int>& ids)
{
    // Every removal falls inside one record, so Undo restores them together; an empty id list
    // still opens and closes a record.
    commands.StartRecord();
    for (int id : ids)
        commands.RemoveGameObject(id);
    commands.EndRecord();
}

bool EditText(const char* label, std::string& value)
{
    return EditInputText(label, &value, "");
}

void StartGroup(EditorCommandSystem& commands)
{
    commands.StartRecord();
}

void EndGroup(EditorCommandSystem& commands)
{
    commands.EndRecord();
}

} // namespace CommandCalls
} // namespace Vessin
