#include "scripting/luascriptcomponent.h"

#include "objects/scene.h"

namespace Vessin {

IComponent* LuaScriptComponent::Clone() const
{
    return mOwnerScene ? mOwnerScene->CopyComponent(*this) : nullptr;
}

void LuaScriptComponent::Serialize(nlohmann::json& behaviors) const
{
    nlohmann::json data = mData;
    IComponent::Serialize(data);
    behaviors["Script"].push_back(std::move(data));
}

void LuaScriptComponent::Deserialize(const nlohmann::json& data)
{
    mData = data.get<nlohmann::json::object_t>();
    // Missing means enabled; another type than boolean raises the library's type error.
    mEnabled = mData.value("Enabled", true);
}

} // namespace Vessin
