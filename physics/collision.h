#pragma once
#include "engine/math/vector2d.h"
#include "physics/manifold.h"
#include "physics/physicsenums.h"

#include <array>

namespace Vessin {
namespace Collision {

// A collision test: true when the bodies of the manifold's objects `a` and `b` touch, after it has
// set the normal (from `a` to `b`), the penetration and the contact points. A test may exchange `a`
// and `b` first. The colliders are read as the last physics update left them.
using CollisionTest = bool (*)(Manifold&);

// Indexed by the collider of `a`'s body times kColliderCount plus the collider of `b`'s body.
extern const std::array<CollisionTest, Physics::kColliderCount * Physics::kColliderCount>
    CollisionTable;

bool NoCollision(Manifold& m);
// Exchanges `a` and `b`, then false.
bool NoCollisionSwapped(Manifold& m);
bool AABBvsAABB(Manifold& m);
bool AABBvsCircle(Manifold& m);
bool AABBvsPoint(Manifold& m);
// The oriented-box test with the axis-aligned box at angle 0; no exchange.
bool AABBvsOBB(Manifold& m);
bool CircleVsAABB(Manifold& m);
bool CircleVsCircle(Manifold& m);
bool CircleVsPoint(Manifold& m);
bool CircleVsOBB(Manifold& m);
bool PointVsAABB(Manifold& m);
bool PointVsCircle(Manifold& m);
bool PointVsOBB(Manifold& m);
bool OBBvsCircle(Manifold& m);
bool OBBvsPoint(Manifold& m);
// Separating axes over both boxes' faces, then the incident corners clipped to the reference
// face: up to four contact points, and the only test that writes `normal2`.
bool OBBvsOBB(Manifold& m);

// A box of half sizes hw and hh, axis-aligned in the frame of its centre `box`, against a circle.
// Mirrored (negative) half sizes count as their absolute values.
bool BoxVsCircle(Manifold& m, float hw, float hh, const Math::Vector2D& box,
                 const Math::Vector2D& circle, float r);

} // namespace Collision
} // namespace Vessin
