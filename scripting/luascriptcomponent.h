#pragma once
#include "objects/ibehavior.h"

namespace Vessin {

// The behaviour that runs a Lua file. It keeps the JSON object it was read from and writes it back,
// so that a scene saved and loaded again keeps every key of it.
class LuaScriptComponent : public IBehavior {
public:
    static constexpr COMPONENT_TYPES kType = SCRIPT;

    IComponent* Clone() const override;
    COMPONENT_TYPES GetType() const override { return kType; }
    // Appends this script's object to the array "Script" of the object it is given.
    void Serialize(nlohmann::json& behaviors) const override;
    void Deserialize(const nlohmann::json& data) override;

private:
    nlohmann::json mData = nlohmann::json::object();
};

} // namespace Vessin
