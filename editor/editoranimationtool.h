#pragma once
#include "editor/editorwindow.h"

namespace Vessin {

// The animation data sets and their sequences; opened from the sprite-animation inspector.
class EditorAnimationTool : public EditorWindow {
public:
    EditorAnimationTool();
    void Draw() override;
};

} // namespace Vessin
