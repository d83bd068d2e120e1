/*
 * Gives every component its shared defaults: the "Enabled" flag written to and read from JSON, a
 * placeholder inspector panel titled after the component's kind, and the owner lookup through the
 * owning scene's object pool.
 */
#include "objects/icomponent.h"

#include "objects/scene.h"

#include <imgui.h>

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

bool IComponent::DrawInspector()
{
    // Without an ImGui context nothing can be drawn, so no edit is reported.
    if (!ImGui::GetCurrentContext())
        return false;
    const char* title = "Component";
    VisitComponentKind(GetType(), [&title](auto kind) {
        title = decltype(kind)::kKey;
        return true;
    });
    ImGui::SetNextItemOpen(true, ImGuiCond_Once);
    if (ImGui::TreeNodeEx(title, ImGuiTreeNodeFlags_Framed))
        ImGui::TreePop();
    return false;
}

GameObject* IComponent::GetOwner() const
{
    // The pool hands back destroyed objects still in their slots, so the owner returned may be
    // one.
    if (!mOwnerScene || mOwnerID == -1)
        return nullptr;
    return mOwnerScene->GetObjectHolder().Get(mOwnerID);
}

} // namespace Vessin
