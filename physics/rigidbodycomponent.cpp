#include "physics/rigidbodycomponent.h"

#include "objects/scene.h"

namespace Vessin {

IComponent* RigidbodyComponent::Clone() const
{
    return mOwnerScene ? mOwnerScene->CopyComponent(*this) : nullptr;
}

void RigidbodyComponent::Serialize(nlohmann::json& components) const
{
    nlohmann::json& data = components["Rigidbody"];
    data = mData;
    IComponent::Serialize(data);
}

void RigidbodyComponent::Deserialize(const nlohmann::json& data)
{
    IComponent::Deserialize(data);
    mData = data.get<nlohmann::json::object_t>();
}

} // namespace Vessin
