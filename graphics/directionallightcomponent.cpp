#include "graphics/directionallightcomponent.h"

#include "editor/commandcalls.h"
#include "editor/displaygameobject.h"
#include "objects/scene.h"

#include <imgui.h>

namespace Vessin {

IComponent* DirectionalLightComponent::Clone() const
{
    return mOwnerScene ? mOwnerScene->CopyComponent(*this) : nullptr;
}

void DirectionalLightComponent::Serialize(nlohmann::json& components) const
{
    IComponent::Serialize(components["Directional Light"]);
}

bool DirectionalLightComponent::DrawInspector()
{
    if (!DisplayGameObject::BeginComponentPanel(
            "Directional Light", *this, CommandCalls::RemoveComponent<DirectionalLightComponent>))
        return false;
    ImGui::TextColored(ImVec4(1.0f, 0.0f, 0.0f, 1.0f), "WIP - Dont assume it works now.");
    const bool changed = ImGui::DragFloat3("Light Color", &lightColor.x, 1.0f, 0.0f, 0.0f, "%.3f");
    ImGui::TreePop();
    return changed;
}

} // namespace Vessin
