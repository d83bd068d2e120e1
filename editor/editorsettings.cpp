/*
 * A left-docked window with two settings: the demo-window toggle, and a preview size dragged
 * between 16 and 1024 pixels.
 */
#include "editor/editorsettings.h"

#include <imgui.h>

namespace Vessin {

EditorSettings::EditorSettings() : EditorWindow("Settings", 0, EDITOR_WINDOW_NONE, DOCK_LEFT) {}

void EditorSettings::Draw()
{
    ImGui::Checkbox("Show Demo Window", &mShowDemo);
    ImGui::DragFloat("Preview Size", &mPreviewSize, 1.0f, 16.0f, 1024.0f, "%.0f");
}

} // namespace Vessin
