#pragma once
#include "engine/math/vector2d.h"

#include <cstdint>

namespace Vessin {
namespace Physics {

// A push on one object for a while: each update applies `force` times dt at the arm `point`,
// ramped up over `fadeIn` seconds and down over the last `fadeOut` seconds of `duration`.
struct Force {
    Force(int32_t objectID, const Math::Vector2D& force, float duration = 1.0f, float fadeIn = 0.0f,
          float fadeOut = 0.0f, const Math::Vector2D& point = {})
        : objectID(objectID), force(force), point(point), duration(duration), fadeIn(fadeIn),
          fadeOut(fadeOut)
    {
    }

    int32_t objectID;
    Math::Vector2D force;
    Math::Vector2D point;
    float duration;
    float fadeIn;
    float fadeOut;
    float age = 0.0f;
};

} // namespace Physics
} // namespace Vessin
