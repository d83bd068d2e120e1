#pragma once
#include "editor/editorwindow.h"

namespace Vessin {

// The editor's own settings: the GUI library's demo window and the inspectors' preview size.
class EditorSettings : public EditorWindow {
public:
    EditorSettings();
    void Draw() override;

    bool mShowDemo = false;
    // The longer side of a texture preview in the inspector, in pixels.
    float mPreviewSize = 128.0f;
};

} // namespace Vessin
