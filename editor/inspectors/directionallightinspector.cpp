// The directional light's inspector panel: its colour as a plain drag, not recorded for undo.

#include "editor/displaygameobject.h"
#include "graphics/directionallightcomponent.h"

#include <imgui.h>

namespace Vessin {

bool DirectionalLightComponent::DrawInspector()
{
    if (!DisplayGameObject::BeginComponentPanel("Directional Light", *this))
        return false;
    ImGui::TextColored(ImVec4(1.0f, 0.0f, 0.0f, 1.0f), "WIP - Dont assume it works now.");
    const bool changed = ImGui::DragFloat3("Light Color", &lightColor.x, 1.0f, 0.0f, 0.0f, "%.3f");
    ImGui::TreePop();
    return changed;
}

} // namespace Vessin
