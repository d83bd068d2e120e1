#include "graphics/uicomponent.h"

#include "editor/commandcalls.h"
#include "editor/displaygameobject.h"
#include "objects/scene.h"

#include <imgui.h>

namespace Vessin {

IComponent* UIComponent::Clone() const
{
    return mOwnerScene ? mOwnerScene->CopyComponent(*this) : nullptr;
}

void UIComponent::Serialize(nlohmann::json& components) const
{
    nlohmann::json& data = components["UI"];
    data = nlohmann::json::object();
    IComponent::Serialize(data);
}

bool UIComponent::DrawInspector()
{
    if (!DisplayGameObject::BeginComponentPanel("UI Component", *this,
                                                CommandCalls::RemoveComponent<UIComponent>))
        return false;
    ImGui::Text("This GameObject is part of the UI.");
    ImGui::Text("Rendering will be relative to screen space.");
    ImGui::Text("(0,0) will be assumed to be at the center of the screen.");
    ImGui::TreePop();
    return false;
}

} // namespace Vessin
