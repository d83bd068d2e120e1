#pragma once
#include "objects/icomponent.h"

#include <glm/vec2.hpp>

#include <string>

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
    // The key of its texture in the texture manager.
    std::string GetTextureName() const;
    void SetUVScale(float x, float y) { mUVScale = {x, y}; }
    void SetUVOffset(float x, float y) { mUVOffset = {x, y}; }

    // The texture-coordinate transform; the animation system points it at the current frame.
    glm::vec2 mUVScale{1.0f, 1.0f};
    glm::vec2 mUVOffset{0.0f, 0.0f};

private:
    nlohmann::json mData = nlohmann::json::object();
};

} // namespace Vessin
