#pragma once
#include "engine/events/ievent.h"

namespace Vessin {

class EventManager;

// The editor's undo/redo command system. The histories come with the editor's command work;
// for now it answers the menu's undo and redo events and can be told to forget the scene.
class EditorCommandSystem {
public:
    struct OnEditorUndo : IEvent {};
    struct OnEditorRedo : IEvent {};

    // Subscribes the undo and redo handlers on the engine's event hub.
    void Init(EventManager& events);

    void Undo();
    void Redo();
    void OnUndoEvent(const OnEditorUndo& event);
    void OnRedoEvent(const OnEditorRedo& event);

    // Forgets everything that points into the live scene (called when the scene is reloaded).
    void ClearSceneReferences();
};

} // namespace Vessin
