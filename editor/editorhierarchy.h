#pragma once
#include "editor/editorwindow.h"

#include <cstdint>

namespace Vessin {

class GameObject;

// The live scene's objects as a tree of parents and children. A click selects the object (with
// Ctrl held it is added to the selection) and shows it in the inspector.
class EditorHierarchy : public EditorWindow {
public:
    EditorHierarchy();
    void Draw() override;

    // Makes the object the selection, or adds it to the selection, and inspects it.
    static void Select(int32_t id, bool addToSelection);

private:
    void DrawObject(GameObject& object, int depth);
};

} // namespace Vessin
