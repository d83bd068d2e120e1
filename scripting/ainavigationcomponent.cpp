#include "scripting/ainavigationcomponent.h"

#include "objects/scene.h"

namespace Vessin {

IComponent* AINavigationComponent::Clone() const
{
    return mOwnerScene ? mOwnerScene->CopyComponent(*this) : nullptr;
}

void AINavigationComponent::Serialize(nlohmann::json& components) const
{
    nlohmann::json& data = components["AI_Navigation"];
    data = mData;
    IComponent::Serialize(data);
}

void AINavigationComponent::Deserialize(const nlohmann::json& data)
{
    IComponent::Deserialize(data);
    mData = data.get<nlohmann::json::object_t>();
}

} // namespace Vessin
