#include "editor/editorcommandsystem.h"

#include "engine/events/eventmanager.h"

namespace Vessin {

void EditorCommandSystem::Init(EventManager& events)
{
    events.Subscribe(this, &EditorCommandSystem::OnUndoEvent);
    events.Subscribe(this, &EditorCommandSystem::OnRedoEvent);
}

void EditorCommandSystem::Undo() {}

void EditorCommandSystem::Redo() {}

void EditorCommandSystem::OnUndoEvent(const OnEditorUndo&)
{
    Undo();
}

void EditorCommandSystem::OnRedoEvent(const OnEditorRedo&)
{
    Redo();
}

void EditorCommandSystem::ClearSceneReferences() {}

} // namespace Vessin
