#include "audio/audiosourcecomponent.h"

#include "objects/scene.h"

namespace Vessin {

IComponent* AudioSourceComponent::Clone() const
{
    return mOwnerScene ? mOwnerScene->CopyComponent(*this) : nullptr;
}

void AudioSourceComponent::Serialize(nlohmann::json& components) const
{
    nlohmann::json& data = components["Audio Source"];
    data = mData;
    IComponent::Serialize(data);
}

void AudioSourceComponent::Deserialize(const nlohmann::json& data)
{
    IComponent::Deserialize(data);
    mData = data.get<nlohmann::json::object_t>();
}

} // namespace Vessin
