#include "graphics/directionallightcomponent.h"

#include "objects/scene.h"

namespace Vessin {

IComponent* DirectionalLightComponent::Clone() const
{
    return mOwnerScene ? mOwnerScene->CopyComponent(*this) : nullptr;
}

void DirectionalLightComponent::Serialize(nlohmann::json& components) const
{
    nlohmann::json& data = components["Directional Light"];
    data = mData;
    IComponent::Serialize(data);
}

void DirectionalLightComponent::Deserialize(const nlohmann::json& data)
{
    IComponent::Deserialize(data);
    mData = data.get<nlohmann::json::object_t>();
}

} // namespace Vessin
