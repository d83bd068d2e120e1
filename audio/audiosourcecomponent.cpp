/*
 * Clones the audio source through its owning scene and writes its base fields under the "Audio
 * Source" key.
 */
#include "audio/audiosourcecomponent.h"

#include "objects/scene.h"

namespace Vessin {

IComponent* AudioSourceComponent::Clone() const
{
    return mOwnerScene ? mOwnerScene->CopyComponent(*this) : nullptr;
}

void AudioSourceComponent::Serialize(nlohmann::json& components) const
{
    IComponent::Serialize(components["Audio Source"]);
}

} // namespace Vessin
