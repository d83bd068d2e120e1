// The UI component's inspector panel: what the component does; nothing to edit.

#include "editor/displaygameobject.h"
#include "graphics/uicomponent.h"

#include <imgui.h>

namespace Vessin {

bool UIComponent::DrawInspector()
{
    if (!DisplayGameObject::BeginComponentPanel("UI Component", *this))
        return false;
    ImGui::Text("This GameObject is part of the UI.");
    ImGui::Text("Rendering will be relative to screen space.");
    ImGui::Text("(0,0) will be assumed to be at the center of the screen.");
    ImGui::TreePop();
    return false;
}

} // namespace Vessin
