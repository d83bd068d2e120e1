#pragma once
#include "objects/icomponent.h"

namespace Vessin {

// A textured quad drawn in a sorting layer. It keeps the JSON object it was read from and writes it back, so that a scene saved
// and loaded again keeps every key of it.
class SpriteComponent : public IComponent {
public:
    static constexpr COMPONENT_TYPES kType = SPRITE;

    IComponent* Clone() const override;
    COMPONENT_TYPES GetType() const override { return kType; }
    void Serialize(nlohmann::json& components) const override;
    void Deserialize(const nlohmann::json& data) override;
    // Looks the texture name up in the texture manager.
    void ResolveTexture();

private:
    nlohmann::json mData = nlohmann::json::object();
};

} // namespace Vessin
