#include "objects/icomponent.h"

#include "objects/scene.h"

#include <iostream>

namespace Vessin {

void IComponent::Serialize(nlohmann::json& data) const
{
    data["Enabled"] = mEnabled;
}

void IComponent::Deserialize(const nlohmann::json& data)
{
    if (!data.contains("Enabled")) {
        std::cout << "[Deserialize:IComponent] Enabled not found, defaulting bool value to true"
                  << std::endl;
        mEnabled = true;
        return;
    }
    // A value that is not a boolean raises the library's type error 302 for the load site.
    mEnabled = data.at("Enabled").get<bool>();
}

GameObject* IComponent::GetOwner() const
{
    if (!mOwnerScene || mOwnerID == -1)
        return nullptr;
    return mOwnerScene->GetObjectHolder().Get(mOwnerID);
}

} // namespace Vessin
