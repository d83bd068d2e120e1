#pragma once
#include "engine/math/vector2d.h"

#include <string>

namespace Vessin {

// A named point of a navigation component; names need not be unique and every look-up takes the
// first match.
struct Waypoint {
    std::string name;
    Math::Vector2D pos;
};

} // namespace Vessin
