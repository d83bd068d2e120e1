#include "graphics/cameracomponent.h"

#include "objects/scene.h"

namespace Vessin {

IComponent* CameraComponent::Clone() const
{
    return mOwnerScene ? mOwnerScene->CopyComponent(*this) : nullptr;
}

void CameraComponent::Serialize(nlohmann::json& components) const
{
    nlohmann::json& data = components["Camera"];
    data = mData;
    IComponent::Serialize(data);
}

void CameraComponent::Deserialize(const nlohmann::json& data)
{
    IComponent::Deserialize(data);
    mData = data.get<nlohmann::json::object_t>();
}

} // namespace Vessin
