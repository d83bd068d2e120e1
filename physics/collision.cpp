/*
 * Narrow-phase contact tests for each pair of collider shapes, picked from CollisionTable by the
 * two colliders' kinds. Each test looks up both bodies through LiveBody and reads centres, sizes
 * and angles from their collider transforms. On contact it fills the manifold's normal and
 * penetration, appends one contact point and returns true. Most pairs reduce to BoxVsCircle:
 * points are circles of radius zero, and rotated boxes are handled by moving the other shape into
 * the box's frame and turning the results back. Mirrored entries exchange a and b first, and the
 * exchange stays in the manifold.
 */
#include "physics/collision.h"

#include "engine/assertreport.h"
#include "physics/livebodies.h"
#include "physics/rigidbodycomponent.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vessin {
namespace Collision {

namespace {

using Math::Vector2D;

// Single-precision machine epsilon: lengths at or below it count as zero.
constexpr float kEpsilon = 1.1920929e-7f;

struct Bodies {
    RigidbodyComponent* A = nullptr;
    RigidbodyComponent* B = nullptr;
};

// The caller makes sure both bodies exist; a test called without them finds no contact.
bool FindBodies(const Manifold& m, Bodies& bodies)
{
    // Either lookup may come back null, and the test then reports no contact.
    bodies.A = Physics::LiveBody(m.a);
    bodies.B = Physics::LiveBody(m.b);
    return bodies.A && bodies.B;
}

Vector2D Centre(const RigidbodyComponent& body)
{
    const glm::vec3& p = body.colliderTransform.position;
    return Vector2D(p.x, p.y, p.z);
}

Vector2D Size(const RigidbodyComponent& body)
{
    const glm::vec3& s = body.colliderTransform.scale;
    return Vector2D(s.x, s.y, s.z);
}

float Angle(const RigidbodyComponent& body)
{
    // Only the z rotation matters in the plane.
    return body.colliderTransform.rotation.z;
}

// Defined for any bounds, reversed or NaN ones included.
float Clamp(float value, float low, float high)
{
    // With low above high the result is high, as in Clamp(5, 3, 1) giving 1; a NaN value passes
    // through unchanged.
    return std::min(std::max(value, low), high);
}

// Runs the mirror test on the exchanged pair, so that the point, or else the box, comes first.
template <bool (*Mirror)(Manifold&)> bool Swapped(Manifold& m)
{
    // The swap is left in the manifold, so a, b and the normal all follow the exchanged order.
    std::swap(m.a, m.b);
    return Mirror(m);
}

} // namespace

bool NoCollision(Manifold&)
{
    return false;
}

bool NoCollisionSwapped(Manifold& m)
{
    // Swaps like the other mirrored cells so that every cell of those columns leaves a and b the
    // same way.
    std::swap(m.a, m.b);
    return false;
}

bool BoxVsCircle(Manifold& m, float hw, float hh, const Vector2D& box, const Vector2D& circle,
                 float r)
{
    // Absolute half extents let negative scales work.
    hw = std::fabs(hw);
    hh = std::fabs(hh);
    // Step 1: the box point nearest to the circle centre.
    const Vector2D d = circle - box;
    // q is the box point nearest the circle centre, relative to the box centre.
    Vector2D q(Clamp(d.x, -hw, hw), Clamp(d.y, -hh, hh));
    // Step 2: a centre inside (or on) the box is pushed to the nearest side; ties go to x.
    const bool inside = q.x == d.x && q.y == d.y;
    if (inside) {
        // Compares the gap to the x side with the gap to the y side: with hw = hh = 1 and d =
        // (0.5, 0.2) the gaps are 0.5 and 0.8, so q.x becomes 1.
        if (hw - std::fabs(d.x) <= hh - std::fabs(d.y))
            q.x = q.x > 0.0f ? hw : -hw;
        else
            q.y = q.y > 0.0f ? hh : -hh;
    }
    // Step 3: too far, or no direction to push along (NaN positions fail here too).
    const Vector2D n(d.x - q.x, d.y - q.y, 0.0f);
    const float m2 = std::fabs(n.x * n.x + n.y * n.y);
    // The negated test also rejects NaN.
    if (!inside && !(m2 <= r * r))
        return false;
    const float dist = std::sqrt(m2);
    // Zero distance happens only when the centre lies on the box's outline.
    if (dist < kEpsilon)
        return false;
    // Step 4: the normal points from the box to the circle.
    m.normal = n / dist;
    if (inside) {
        // Inside, n points from the side toward the centre, so it is flipped outward: hw = hh = 1,
        // d = (0.5, 0.2) and r = 0.3 give n = (-0.5, 0), normal (1, 0) and penetration 0.8.
        m.normal = -m.normal;
        m.penetration = dist + r;
    } else {
        m.penetration = r - dist;
    }
    // The contact lies on the box outline, at the circle's z.
    m.contactPoints.emplace_back(box.x + q.x, box.y + q.y, circle.z);
    return true;
}

bool AABBvsAABB(Manifold& m)
{
    Bodies bodies;
    if (!FindBodies(m, bodies))
        return false;
    const RigidbodyComponent::Bounds a = bodies.A->GetColliderBounds();
    const RigidbodyComponent::Bounds b = bodies.B->GetColliderBounds();
    const float wA = a.max.x - a.min.x;
    const float hA = a.max.y - a.min.y;
    const float hwB = (b.max.x - b.min.x) * 0.5f;
    const float hhB = (b.max.y - b.min.y) * 0.5f;
    const Vector2D pA = Centre(*bodies.A);
    const Vector2D pB = Centre(*bodies.B);
    // Overlap on each axis is the sum of the half sizes minus the centre gap; the centres come
    // from the collider transforms, not the bounds.
    const float ox = hwB + wA / 2.0f - std::fabs(pB.x - pA.x);
    const float oy = hhB + hA / 2.0f - std::fabs(pB.y - pA.y);
    Vector2D contact;
    // The smaller overlap picks the axis, and ties pick y: A 2x2 at (0,0) and B 2x2 at (1.5,0.5)
    // give ox = 0.5 and oy = 1.5, so the normal is (1,0) with penetration 0.5.
    if (oy <= ox) {
        // The normal points from A toward B; a zero offset gives -1.
        m.normal = Vector2D(0.0f, pB.y - pA.y <= 0.0f ? -1.0f : 1.0f, 0.0f);
        m.penetration = oy;
        contact = Vector2D(pA.x, pA.y + m.normal.y * hA / 2.0f, pA.z);
        // The contact sits on A's face, clamped into both boxes' spans; in the example above it is
        // (1, 0).
        contact.x = Clamp(contact.x, pA.x - wA / 2.0f, pA.x + wA / 2.0f);
        contact.x = Clamp(contact.x, pB.x - hwB, pB.x + hwB);
    } else {
        m.normal = Vector2D(pB.x - pA.x <= 0.0f ? -1.0f : 1.0f, 0.0f, 0.0f);
        m.penetration = ox;
        contact = Vector2D(pA.x + m.normal.x * wA / 2.0f, pA.y, pA.z);
        contact.y = Clamp(contact.y, pA.y - hA / 2.0f, pA.y + hA / 2.0f);
        contact.y = Clamp(contact.y, pB.y - hhB, pB.y + hhB);
    }
    m.contactPoints.push_back(contact);
    return true;
}

bool AABBvsCircle(Manifold& m)
{
    Bodies bodies;
    if (!FindBodies(m, bodies))
        return false;
    const RigidbodyComponent::Bounds a = bodies.A->GetColliderBounds();
    // Half sizes come from A's bounds, and the radius from B's bounding radius.
    return BoxVsCircle(m, (a.max.x - a.min.x) / 2.0f, (a.max.y - a.min.y) / 2.0f, Centre(*bodies.A),
                       Centre(*bodies.B), bodies.B->GetBoundingRadius());
}

bool PointVsAABB(Manifold& m)
{
    Bodies bodies;
    if (!FindBodies(m, bodies))
        return false;
    const Vector2D point = Centre(*bodies.A);
    const Vector2D size = Size(*bodies.B);
    // The point is a circle of radius zero against B, sized by its scale rather than its bounds.
    if (!BoxVsCircle(m, size.x / 2.0f, size.y / 2.0f, Centre(*bodies.B), point, 0.0f))
        return false;
    // BoxVsCircle's normal points from the box to the point; flipping it makes it point from A,
    // the point, toward B.
    m.normal = -m.normal;
    m.contactPoints.back() = point;
    return true;
}

bool PointVsCircle(Manifold& m)
{
    Bodies bodies;
    if (!FindBodies(m, bodies))
        return false;
    const Vector2D point = Centre(*bodies.A);
    // The radius is half the x scale, not the bounding radius.
    const float r = Size(*bodies.B).x * 0.5f;
    const Vector2D d = Centre(*bodies.B) - point;
    const float length2 = std::fabs(d.x * d.x + d.y * d.y + d.z * d.z);
    // The negated test also rejects NaN.
    if (!(length2 <= r * r))
        return false;
    m.penetration = r - std::sqrt(length2);
    m.normal = d.GetNormalized();
    m.contactPoints.push_back(point);
    return true;
}

bool PointVsOBB(Manifold& m)
{
    Bodies bodies;
    if (!FindBodies(m, bodies))
        return false;
    const Vector2D point = Centre(*bodies.A);
    const Vector2D size = Size(*bodies.B);
    // The point in the box's unit-square frame.
    Vector2D local(point.x, point.y, 1.0f);
    local.ApplyMatrix(Math::Inverse3x3(bodies.B->GetColliderMatrix()));
    if (!BoxVsCircle(m, 0.5f, 0.5f, Vector2D(0.0f, 0.0f, 1.0f), local, 0.0f))
        return false;
    // Penetration in unit-square units is scaled back by the box size on the normal's axis: 0.1 on
    // a box 4 wide along x becomes 0.4.
    m.penetration *= std::fabs(m.normal.x) > kEpsilon ? size.x : size.y;
    // Turns the normal into world axes by the box angle and flips it to point from the point
    // toward the box.
    m.normal = -m.normal.Rotate(Angle(*bodies.B)).GetNormalized();
    m.contactPoints.back() = point;
    return true;
}

bool OBBvsCircle(Manifold& m)
{
    Bodies bodies;
    if (!FindBodies(m, bodies))
        return false;
    const Vector2D pA = Centre(*bodies.A);
    const Vector2D size = Size(*bodies.A);
    const float angle = Angle(*bodies.A);
    // The circle centre in the box's unrotated frame about its centre.
    Vector2D v = Centre(*bodies.B) - pA;
    // Rotate turns v in place into the box's unrotated frame.
    v.Rotate(-angle);
    if (!BoxVsCircle(m, size.x * 0.5f, size.y * 0.5f, pA, pA + v, bodies.B->GetBoundingRadius()))
        return false;
    m.normal = m.normal.Rotate(angle).GetNormalized();
    Vector2D& contact = m.contactPoints.back();
    Vector2D arm = contact - pA;
    // The contact is turned back about the box centre into world space.
    contact = pA + arm.Rotate(angle);
    return true;
}

bool CircleVsCircle(Manifold& m)
{
    Bodies bodies;
    if (!FindBodies(m, bodies))
        return false;
    const Vector2D pA = Centre(*bodies.A);
    const Vector2D pB = Centre(*bodies.B);
    const float rA = bodies.A->GetBoundingRadius();
    const float rB = bodies.B->GetBoundingRadius();
    const Vector2D d(pB.x - pA.x, pB.y - pA.y, 0.0f);
    const float reach = rA + rB;
    const float length2 = std::fabs(d.x * d.x + d.y * d.y);
    // Squared lengths avoid a square root; a NaN length fails this test and is handled below as
    // coincident centres.
    if (length2 > reach * reach)
        return false;
    const float dist = std::sqrt(length2);
    Vector2D contact = pA;
    if (std::isnan(dist) || std::fabs(dist) <= kEpsilon) {
        // Coincident centres have no direction of their own.
        m.penetration = std::max(rA, rB);
        m.normal = Vector2D(1.0f, 0.0f, 0.0f);
    } else {
        // Example: two radius-1 circles 1.5 apart along x give penetration 0.5, normal (1, 0) and
        // contact on A's rim at pA + (1, 0).
        m.penetration = reach - dist;
        m.normal = d / dist;
        contact = pA + m.normal * rA;
        contact.z = pA.z;
    }
    const float components[] = {m.normal.x, m.normal.y, m.normal.z};
    for (int i = 0; i < 3; ++i)
        if (std::isnan(components[i]))
            AssertReport(AssertSites::kCircleNormalNaN[i], "OH NO");
    m.contactPoints.push_back(contact);
    return true;
}

bool AABBvsPoint(Manifold& m)
{
    // The point becomes a, so the normal points from the point to the box.
    return Swapped<PointVsAABB>(m);
}

bool CircleVsAABB(Manifold& m)
{
    return Swapped<AABBvsCircle>(m);
}

bool CircleVsPoint(Manifold& m)
{
    return Swapped<PointVsCircle>(m);
}

bool CircleVsOBB(Manifold& m)
{
    return Swapped<OBBvsCircle>(m);
}

bool OBBvsPoint(Manifold& m)
{
    return Swapped<PointVsOBB>(m);
}

bool AABBvsOBB(Manifold& m)
{
    // Runs OBBvsOBB with a and b in their given order, without a swap.
    return OBBvsOBB(m);
}

// Rows: the collider of `a`; columns: the collider of `b` (AABB, CIRCLE, POINT, LINE, OBB).
const std::array<CollisionTest, Physics::kColliderCount* Physics::kColliderCount> CollisionTable = {
    AABBvsAABB,   AABBvsCircle,   AABBvsPoint,   NoCollisionSwapped, AABBvsOBB, //
    CircleVsAABB, CircleVsCircle, CircleVsPoint, NoCollisionSwapped, CircleVsOBB, //
    PointVsAABB,  PointVsCircle,  NoCollision,   NoCollision,        PointVsOBB, //
    NoCollision,  NoCollision,    NoCollision,   NoCollision,        NoCollision, //
    AABBvsOBB,    OBBvsCircle,    OBBvsPoint,    NoCollisionSwapped, OBBvsOBB, //
};

} // namespace Collision
} // namespace Vessin
