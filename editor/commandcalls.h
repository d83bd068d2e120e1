#pragma once
#include "editor/editorcommandsystem.h"
#include "objects/gameobject.h"
#include "objects/scene.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Vessin {


// The undo histories the focus hand-over rewrites: the current one, the one before it, and the
// command system's default.
struct HistorySlots {
    CommandHistory* current = nullptr;
    CommandHistory* previous = nullptr;
    CommandHistory* fallback = nullptr;
};

// Every call the editor's windows make into the command system, in one place: the menus, the
// shortcuts and the inspector go through these and never build commands themselves.
namespace CommandCalls {

HistorySlots ReadHistorySlots(EditorCommandSystem& commands);
void WriteHistorySlots(EditorCommandSystem& commands, const HistorySlots& slots);
void ClearHistory(CommandHistory* history);
// How many commands the history can undo; 0 for none.
std::size_t HistoryDepth(const CommandHistory* history);

std::size_t UndoCount(const EditorCommandSystem& commands);
std::size_t RedoCount(const EditorCommandSystem& commands);
bool HasCopiedObjects(const EditorCommandSystem& commands);

void Copy(EditorCommandSystem& commands);
void Paste(EditorCommandSystem& commands);
// Removes the objects as one undo step.
void RemoveGameObjects(EditorCommandSystem& commands, const std::vector<int>& ids);
// A text field whose finished edit is one undo step; true when the text changed.
bool EditText(const char* label, std::string& value);
void StartGroup(EditorCommandSystem& commands);
void EndGroup(EditorCommandSystem& commands);

template <class T> void AddComponent(EditorCommandSystem& commands, GameObject& object)
{
    commands.AddComponent<T>(&object);
}

template <class T> void RemoveComponent(EditorCommandSystem& commands, GameObject& object)
{
    commands.RemoveComponent<T>(&object);
}

} // namespace CommandCalls

} // namespace Vessin
