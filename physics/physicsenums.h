#pragma once
#include <cstdint>

namespace Vessin {
namespace Physics {

// The values are stored in scene files and seen by scripts; they never change.
enum BodyType : int32_t { STATIC = 0, KINEMATIC = 1, DYNAMIC = 2 };
enum CollisionMode : int32_t { SLEEP = 0, TRIGGER = 1, AWAKE = 2 };
// Selects the row and column of the collision-test table.
enum Collider : int32_t { AABB = 0, CIRCLE = 1, POINT = 2, LINE = 3, OBB = 4 };

constexpr int32_t kColliderCount = 5;

// Files and scripts can store any number in these fields. A value outside the enumerators is
// reported (once per kind for the whole run) and the default is used in its place.
BodyType InRange(BodyType value);
CollisionMode InRange(CollisionMode value);
Collider InRange(Collider value);

} // namespace Physics
} // namespace Vessin
