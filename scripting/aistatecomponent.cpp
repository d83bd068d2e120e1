#include "scripting/aistatecomponent.h"

#include "objects/scene.h"

namespace Vessin {

IComponent* AIStateComponent::Clone() const
{
    return mOwnerScene ? mOwnerScene->CopyComponent(*this) : nullptr;
}

void AIStateComponent::Serialize(nlohmann::json& components) const
{
    nlohmann::json& data = components["AI_State"];
    data = mData;
    IComponent::Serialize(data);
}

void AIStateComponent::Deserialize(const nlohmann::json& data)
{
    IComponent::Deserialize(data);
    mData = data.get<nlohmann::json::object_t>();
}

} // namespace Vessin
