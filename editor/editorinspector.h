#pragma once
#include "editor/editorwindow.h"

#include <string>

namespace Vessin {

// Shows the selected game object through the game-object display.
class EditorInspector : public EditorWindow {
public:
    // Sent by the inspector's prefab "Select" button.
    struct OnDisplayPrefabEditorEvent {
        std::string prefabName;
    };

    EditorInspector();
    void Draw() override;
};

} // namespace Vessin
