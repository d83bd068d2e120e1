// What making a tree of objects takes from a scene's pools.
#pragma once
#include "objects/componenttypes.h"

#include <array>
#include <cstdint>

namespace Vessin {

// A slot for every object of the tree and one for every component, by type number. Counted before
// anything is made, so that a tree is made whole or not at all (Scene::RequireRoom).
struct PoolNeeds {
    uint64_t objects = 0;
    std::array<uint64_t, kComponentKindCount> components{};
};

} // namespace Vessin
