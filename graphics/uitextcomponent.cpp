#include "graphics/uitextcomponent.h"

#include "objects/scene.h"

namespace Vessin {

IComponent* UITextComponent::Clone() const
{
    return mOwnerScene ? mOwnerScene->CopyComponent(*this) : nullptr;
}

void UITextComponent::Serialize(nlohmann::json& components) const
{
    nlohmann::json& data = components["UIText"];
    data = mData;
    IComponent::Serialize(data);
}

void UITextComponent::Deserialize(const nlohmann::json& data)
{
    IComponent::Deserialize(data);
    mData = data.get<nlohmann::json::object_t>();
}

} // namespace Vessin
