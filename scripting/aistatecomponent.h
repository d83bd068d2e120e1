#pragma once
#include "objects/icomponent.h"

#include <string>
#include <utility>
#include <vector>

namespace Vessin {

// (state name, path of the state's script).
using StatePair = std::pair<std::string, std::string>;

// {"first": name, "second": path}.
nlohmann::json StatePairToJson(const StatePair& pair);

// A script-driven state machine. The component only lists its states; the engine's AI script,
// running in the environment of the object's first script, is handed each state once at the start
// pass and drives the machine every step.
class AIStateComponent : public IComponent {
public:
    static constexpr COMPONENT_TYPES kType = AI_STATE;

    IComponent* Clone() const override;
    COMPONENT_TYPES GetType() const override { return kType; }
    // The state list as undoable fields with add and delete buttons; true when it changed.
    bool DrawInspector() override;
    // {"Enabled", "state_map"} under "AI_State", replacing what was there.
    void Serialize(nlohmann::json& components) const override;
    // Reads "Enabled", then "state_map"; JSON errors propagate to the loader.
    void Deserialize(const nlohmann::json& data) override;
    nlohmann::json ToJson() const;
    // Converts the whole array before it touches the list, so a failure keeps the old list.
    void FromJson(const nlohmann::json& data);

    // In the order the states are handed to the machine; names need not be unique.
    std::vector<StatePair> state_map = {{"Test1", "resource/scripts/AIState_1.lua"},
                                        {"Test2", "resource/scripts/AIState_2.lua"}};
};

} // namespace Vessin
