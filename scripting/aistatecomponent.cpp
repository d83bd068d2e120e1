/*
 * Saves and loads the AI state list as JSON, writing each pair as an object with "first" and
 * "second". Serialize puts the ToJson object under "AI_State" and then lets the base class add its
 * fields. Deserialize reads the base fields before the list.
 */
#include "scripting/aistatecomponent.h"

#include "objects/scene.h"
#include "scripting/jsonarray.h"

namespace Vessin {

nlohmann::json StatePairToJson(const StatePair& pair)
{
    return {{"first", pair.first}, {"second", pair.second}};
}

IComponent* AIStateComponent::Clone() const
{
    return mOwnerScene ? mOwnerScene->CopyComponent(*this) : nullptr;
}

nlohmann::json AIStateComponent::ToJson() const
{
    return {{"Enabled", mEnabled}, {"state_map", ArrayToJson(state_map, StatePairToJson)}};
}

void AIStateComponent::FromJson(const nlohmann::json& data)
{
    state_map = ArrayFromJson<StatePair>(data, "state_map", [](const nlohmann::json& pair) {
        // at() throws when a key is missing, and get<std::string> throws when a value is not a
        // string.
        return StatePair(pair.at("first").get<std::string>(), pair.at("second").get<std::string>());
    });
}

void AIStateComponent::Serialize(nlohmann::json& components) const
{
    nlohmann::json& data = components["AI_State"];
    data = ToJson();
    IComponent::Serialize(data);
}

void AIStateComponent::Deserialize(const nlohmann::json& data)
{
    IComponent::Deserialize(data);
    FromJson(data);
}

} // namespace Vessin
