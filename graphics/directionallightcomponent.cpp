/*
 * Clones the light through its owner scene, or returns null without one, and saves only the base
 * component's fields under "Directional Light".
 */
#include "graphics/directionallightcomponent.h"

#include "objects/scene.h"

namespace Vessin {

IComponent* DirectionalLightComponent::Clone() const
{
    return mOwnerScene ? mOwnerScene->CopyComponent(*this) : nullptr;
}

void DirectionalLightComponent::Serialize(nlohmann::json& components) const
{
    IComponent::Serialize(components["Directional Light"]);
}

} // namespace Vessin
