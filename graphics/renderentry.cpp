#include "graphics/renderentry.h"

#include "graphics/spritecomponent.h"
#include "objects/transformcomponent.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vessin {

namespace {

// The order in layer, and the world matrix and world z with one walk up the parent chain; the z
// is the world position's, computed as the transform computes it.
void PlaceEntry(RenderEntry& entry)
{
    entry.order = entry.sprite->mnOrderInLayer;
    TransformComponent& transform = *entry.transform;
    float z = transform.position.z;
    if (!transform.parent) {
        entry.model = transform.GetLocalMatrix();
    } else {
        const glm::mat4 parentWorld = transform.parent->GetWorldMatrix();
        entry.model = parentWorld * transform.GetLocalMatrix();
        z = (parentWorld * glm::vec4(transform.position, 1.0f)).z;
    }
    // A comparison must see an ordered value: NaN would break the sort.
    entry.depth = std::isnan(z) ? -std::numeric_limits<float>::infinity() : z;
}

} // namespace

void SortLayer(std::vector<RenderEntry>& layer, std::vector<const RenderEntry*>& drawn)
{
    drawn.clear();
    for (RenderEntry& entry : layer) {
        PlaceEntry(entry);
        drawn.push_back(&entry);
    }
    // Pointers sort faster than whole entries; their addresses keep the layer's order for ties.
    std::sort(drawn.begin(), drawn.end(), [](const RenderEntry* a, const RenderEntry* b) {
        if (a->order != b->order)
            return a->order < b->order;
        if (a->depth != b->depth)
            return a->depth < b->depth;
        return a < b;
    });
}

} // namespace Vessin
