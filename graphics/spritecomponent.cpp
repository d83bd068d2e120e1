#include "graphics/spritecomponent.h"

#include "objects/scene.h"

namespace Vessin {

IComponent* SpriteComponent::Clone() const
{
    return mOwnerScene ? mOwnerScene->CopyComponent(*this) : nullptr;
}

void SpriteComponent::Serialize(nlohmann::json& components) const
{
    nlohmann::json& data = components["Sprite"];
    data = mData;
    IComponent::Serialize(data);
}

void SpriteComponent::Deserialize(const nlohmann::json& data)
{
    IComponent::Deserialize(data);
    mData = data.get<nlohmann::json::object_t>();
}

void SpriteComponent::ResolveTexture() {}

std::string SpriteComponent::GetTextureName() const
{
    auto found = mData.find("Texture Name");
    return found != mData.end() && found->is_string() ? found->get<std::string>()
                                                      : "editor_no_texture";
}

} // namespace Vessin
