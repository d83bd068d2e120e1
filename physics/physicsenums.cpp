/*
 * Keeps enum values from files and scripts within their enumerators, swapping in a default and
 * printing one warning.
 */
#include "physics/physicsenums.h"

#include <iostream>

namespace Vessin {
namespace Physics {

namespace {

template <class Enum> Enum Checked(Enum value, int32_t count, Enum fallback, const char* what)
{
    if (value >= 0 && value < count)
        return value;
    // A static local belongs to each template instantiation, so each enum type reports only its
    // first bad value.
    static bool reported = false;
    if (!reported) {
        reported = true;
        std::cout << "[Physics] " << what << " " << static_cast<int32_t>(value)
                  << " is out of range; using " << static_cast<int32_t>(fallback) << std::endl;
    }
    return fallback;
}

} // namespace

BodyType InRange(BodyType value)
{
    return Checked(value, 3, DYNAMIC, "Body Type");
}

CollisionMode InRange(CollisionMode value)
{
    return Checked(value, 3, AWAKE, "Collision Mode");
}

Collider InRange(Collider value)
{
    // A Collider of 7 with a count of 5 becomes AABB.
    return Checked(value, kColliderCount, AABB, "Collider");
}

} // namespace Physics
} // namespace Vessin
