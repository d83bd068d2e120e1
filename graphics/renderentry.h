#pragma once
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
    // The world z the sort reads, taken once per pass.
    float depth = 0.0f;
};

// Sorts one layer's entries by order in layer, then each run of equal order by world z, both
// ascending: later entries are drawn above. A z that is not a number sorts first.
void SortLayer(std::vector<RenderEntry>& layer);

} // namespace Vessin
