#pragma once
#include "engine/math/vector2d.h"

#include <cstdint>
#include <vector>

namespace Vessin {
namespace Collision {

// The contact record of one pair of objects. The normal points from `a` to `b`; a collision test
// may exchange `a` and `b` before it fills the record, and the exchanged order stays.
struct Manifold {
    Manifold() = default;
    Manifold(int32_t a, int32_t b) : a(a), b(b) {}

    // `b` for `a`, otherwise `a` (any other id included).
    int32_t GetOtherObjectID(int32_t id) const { return id == a ? b : a; }

    int32_t a = 0;
    int32_t b = 0;
    float penetration = 0.0f;
    float e = 0.0f;
    float df = 0.0f;
    float sf = 0.0f;
    Math::Vector2D normal;
    // Written only by the oriented-box test.
    Math::Vector2D normal2;
    std::vector<Math::Vector2D> contactPoints;
};

} // namespace Collision
} // namespace Vessin
