#include "graphics/renderentry.h"

#include "graphics/spritecomponent.h"
#include "objects/transformcomponent.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vessin {

void SortLayer(std::vector<RenderEntry>& layer)
{
    // The keys are read once: a world position rebuilds the matrices up the parent chain, and a
    // comparison must see a fixed, ordered value (NaN would break the sort's ordering).
    for (RenderEntry& entry : layer) {
        const float z = entry.transform->GetWorldPosition().z;
        entry.depth = std::isnan(z) ? -std::numeric_limits<float>::infinity() : z;
    }
    std::stable_sort(layer.begin(), layer.end(), [](const RenderEntry& a, const RenderEntry& b) {
        if (a.sprite->mnOrderInLayer != b.sprite->mnOrderInLayer)
            return a.sprite->mnOrderInLayer < b.sprite->mnOrderInLayer;
        return a.depth < b.depth;
    });
}

} // namespace Vessin
