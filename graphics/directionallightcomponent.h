#pragma once
#include "objects/icomponent.h"

#include <glm/vec3.hpp>

namespace Vessin {

// A directional light. No pass reads it yet; only its enabled flag is saved.
class DirectionalLightComponent : public IComponent {
public:
    static constexpr COMPONENT_TYPES kType = DIRECTIONAL_LIGHT;

    IComponent* Clone() const override;
    COMPONENT_TYPES GetType() const override { return kType; }
    // {"Enabled"} under "Directional Light"; the colour is not stored.
    void Serialize(nlohmann::json& components) const override;
    // The colour as a plain drag, not recorded for undo; true when it changed.
    bool DrawInspector() override;

    glm::vec3 lightColor{0.0f, 0.0f, 0.0f};
};

} // namespace Vessin
