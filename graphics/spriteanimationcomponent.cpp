#include "graphics/spriteanimationcomponent.h"

#include "objects/scene.h"

namespace Vessin {

IComponent* SpriteAnimationComponent::Clone() const
{
    return mOwnerScene ? mOwnerScene->CopyComponent(*this) : nullptr;
}

void SpriteAnimationComponent::Serialize(nlohmann::json& components) const
{
    nlohmann::json& data = components["SpriteAnimation"];
    data = mData;
    IComponent::Serialize(data);
}

// "Enabled" is not read back: the flag keeps its constructed value.
void SpriteAnimationComponent::Deserialize(const nlohmann::json& data)
{
    mData = data.get<nlohmann::json::object_t>();
}

} // namespace Vessin
