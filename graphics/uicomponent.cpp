/*
 * Clones a UI component through the scene that owns it and writes it under "UI" with only the base
 * fields.
 */
#include "graphics/uicomponent.h"

#include "objects/scene.h"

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

} // namespace Vessin
