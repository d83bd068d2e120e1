#pragma once
#include <glm/mat4x4.hpp>

#include <cstdint>
#include <vector>

namespace Vessin {

class GameObject;
class SpriteComponent;
class TransformComponent;

// One sprite of a world pass, with its object's transform.
struct RenderEntry {
    SpriteComponent* sprite = nullptr;
    TransformComponent* transform = nullptr;
    GameObject* object = nullptr;
    // The sort keys (order in layer, world z) and the world matrix the draw uses, all taken once
    // per pass.
    int32_t order = 0;
    float depth = 0.0f;
    glm::mat4 model{1.0f};
};

// Takes each entry's order in layer, world z and world matrix, then lists the entries in drawing
// order: by order in layer, then each run of equal order by world z, both ascending (later
// entries are drawn above), and entries equal in both as they stand in the layer. A z that is
// not a number sorts first. The entries stay where they are; the list points into the layer.
void SortLayer(std::vector<RenderEntry>& layer, std::vector<const RenderEntry*>& drawn);

} // namespace Vessin
