// Emptied contact-point lists kept for reuse.
#pragma once
#include "engine/math/vector2d.h"

#include <vector>

namespace Vessin {
namespace Physics {

// Holds the storage of contact-point lists that are no longer needed, so that the contact
// records of later steps reuse it instead of allocating.
class ContactPointPool {
public:
    // An empty list, with the storage of a kept one when there is one.
    std::vector<Math::Vector2D> Take();
    // Empties the list and keeps its storage.
    void Keep(std::vector<Math::Vector2D>& points);

private:
    std::vector<std::vector<Math::Vector2D>> mLists;
};

} // namespace Physics
} // namespace Vessin
