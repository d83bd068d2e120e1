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
    data = mData;
    IComponent::Serialize(data);
}

void UIComponent::Deserialize(const nlohmann::json& data)
{
    IComponent::Deserialize(data);
    mData = data.get<nlohmann::json::object_t>();
}

} // namespace Vessin
