/*
 * Checks the narrow-phase collision table one collider pair at a time. Run creates two bodies,
 * calls the table entry indexed by both colliders, and compares the manifold it leaves: the hit,
 * whether a and b were exchanged, both normals, penetration and contact points. The cases are
 * grouped by shape: boxes, circles, points, lines and oriented boxes, each with worked distances.
 */
#include "tests/physics/physicsfixture.h"

#include "physics/collision.h"

#include <string>
#include <vector>

namespace Vessin {
namespace {

using Math::Vector2D;
using Physics::AABB;
using Physics::CIRCLE;
using Physics::LINE;
using Physics::OBB;
using Physics::POINT;

struct Shape {
    Physics::Collider collider;
    Vector2D position;
    Vector2D size;
    float angle = 0.0f;
};

// One pair through the collision table, with the manifold it should leave.
struct Case {
    const char* name;
    Shape a, b;
    // swapped means the function exchanged the pair, so the manifold's a is the second body.
    bool hit;
    bool swapped = false;
    Vector2D normal{};
    float penetration = 0.0f;
    std::vector<Vector2D> contacts{};
    Vector2D normal2{};
};

class CollisionTest : public PhysicsFixture {
protected:
    void Run(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const int32_t a = AddBody(c.a.collider, c.a.position, c.a.size, c.a.angle).mOwnerID;
            const int32_t b = AddBody(c.b.collider, c.b.position, c.b.size, c.b.angle).mOwnerID;
            Collision::Manifold m(a, b);
            // The table is indexed row-major by the first collider, then the second.
            const bool hit =
                Collision::CollisionTable[c.a.collider * Physics::kColliderCount + c.b.collider](m);
            EXPECT_EQ(hit, c.hit);
            EXPECT_EQ(m.a, c.swapped ? b : a);
            EXPECT_EQ(m.b, c.swapped ? a : b);
            // Details are checked only when both the expected and the actual result are a hit; a
            // mismatch in hit is already reported.
            if (!hit || !c.hit)
                continue;
            ExpectNear(m.normal, c.normal);
            ExpectNear(m.normal2, c.normal2);
            EXPECT_NEAR(m.penetration, c.penetration, 1e-5f);
            // This ASSERT returns from Run, so a wrong contact count also skips the cases that
            // follow.
            ASSERT_EQ(m.contactPoints.size(), c.contacts.size());
            for (std::size_t i = 0; i < c.contacts.size(); ++i)
                ExpectNear(m.contactPoints[i], c.contacts[i]);
        }
    }
};

// Sizes are full widths: a unit box reaches 0.5 from its centre and a unit circle has radius 0.5.
const Vector2D kUnit(1.0f, 1.0f);

TEST_F(CollisionTest, Boxes)
{
    // Worked: in the first case the x overlap 1 - 0.8 = 0.2 beats the y overlap 0.7, so the normal
    // is +x and the contact sits on a's right edge. For the box at (-1.2, 0.2) inside the 4 by 4
    // box, pushing left takes 2 - 1.2 + 0.5 = 1.3, against 2.3 along y.
    Run({
        {"x overlap wins",
         {AABB, {0, 0}, kUnit},
         {AABB, {0.8f, 0.3f}, kUnit},
         true,
         false,
         {1, 0},
         0.2f,
         {{0.5f, 0, 0}}},
        {"same centre: y wins the tie, downwards",
         {AABB, {0, 0}, kUnit},
         {AABB, {0, 0}, kUnit},
         true,
         false,
         {0, -1},
         1.0f,
         {{0, -0.5f, 0}}},
        {"touching",
         {AABB, {0, 0}, kUnit},
         {AABB, {1, 0}, kUnit},
         true,
         false,
         {1, 0},
         0.0f,
         {{0.5f, 0, 0}}},
        {"contained, to the left",
         {AABB, {0, 0}, {4, 4}},
         {AABB, {-1.2f, 0.2f}, kUnit},
         true,
         false,
         {-1, 0},
         1.3f,
         {{-2, 0, 0}}},
        {"contained, above",
         {AABB, {0, 0}, {4, 4}},
         {AABB, {0.5f, 1}, kUnit},
         true,
         false,
         {0, 1},
         1.5f,
         {{0, 2, 0}}},
    });
}

TEST_F(CollisionTest, CirclesAgainstBoxesAndCircles)
{
    // Worked: a circle of radius 0.5 at x 0.9 enters the box edge at 0.5 by 0.1. A circle of
    // radius 0.25 whose centre is 0.6 inside a box of half width 1 needs 0.4 + 0.25 = 0.65 to get
    // out. The box of size (2, 1) turned 90 degrees reaches 1 along y and 0.5 along x, so a circle
    // is 1.5 - 1.3 = 0.2 deep above it and misses at x 1.2. A negative box size gives the same
    // result as a positive one.
    Run({
        {"beyond the radius", {AABB, {0, 0}, kUnit}, {CIRCLE, {1.2f, 0}, kUnit}, false},
        {"box then circle",
         {AABB, {0, 0}, kUnit},
         {CIRCLE, {0.9f, 0, 0.25f}, kUnit},
         true,
         false,
         {1, 0},
         0.1f,
         {{0.5f, 0, 0.25f}}},
        {"circle then box: the box comes first",
         {CIRCLE, {0.9f, 0}, kUnit},
         {AABB, {0, 0}, kUnit},
         true,
         true,
         {1, 0},
         0.1f,
         {{0.5f, 0, 0}}},
        {"centre inside: pushed to the nearest side",
         {AABB, {0, 0}, {2, 2}},
         {CIRCLE, {0.6f, 0.1f}, {0.5f, 0.5f}},
         true,
         false,
         {1, 0},
         0.65f,
         {{1, 0.1f, 0}}},
        {"mirrored box",
         {AABB, {0, 0}, {-2, -2}},
         {CIRCLE, {0.6f, 0.1f}, {0.5f, 0.5f}},
         true,
         false,
         {1, 0},
         0.65f,
         {{1, 0.1f, 0}}},
        {"circles apart", {CIRCLE, {0, 0}, {2, 2}}, {CIRCLE, {2.5f, 0}, {2, 2}}, false},
        {"circles overlapping",
         {CIRCLE, {0, 0}, {2, 2}},
         {CIRCLE, {0, -1.5f}, {2, 2}},
         true,
         false,
         {0, -1},
         0.5f,
         {{0, -1, 0}}},
        {"coincident centres",
         {CIRCLE, {3, 3}, {2, 2}},
         {CIRCLE, {3, 3}, {4, 4}},
         true,
         false,
         {1, 0},
         2.0f,
         {{3, 3, 0}}},
        {"rotated box then circle",
         {OBB, {0, 0}, {2, 1}, 90},
         {CIRCLE, {0, 1.3f}, kUnit},
         true,
         false,
         {0, 1},
         0.2f,
         {{0, 1, 0}}},
        {"circle then rotated box",
         {CIRCLE, {0, 1.3f}, kUnit},
         {OBB, {0, 0}, {2, 1}, 90},
         true,
         true,
         {0, 1},
         0.2f,
         {{0, 1, 0}}},
        {"rotated box misses where the unrotated would hit",
         {OBB, {0, 0}, {2, 1}, 90},
         {CIRCLE, {1.2f, 0}, kUnit},
         false},
    });
}

TEST_F(CollisionTest, Points)
{
    // A point strictly inside counts; one on the edge does not. Worked: at (0.2, 0.1) in a unit
    // box the nearest side is 0.5 - 0.2 = 0.3 away, and the normal points from the point into the
    // box, -x. In the turned box the top at y 1 is 0.2 from (0.1, 0.8).
    Run({
        {"point in a box: normal into the box",
         {POINT, {0.2f, 0.1f, 7}, kUnit},
         {AABB, {0, 0}, kUnit},
         true,
         false,
         {-1, 0},
         0.3f,
         {{0.2f, 0.1f, 7}}},
        {"box then point",
         {AABB, {0, 0}, kUnit},
         {POINT, {0.2f, 0.1f}, kUnit},
         true,
         true,
         {-1, 0},
         0.3f,
         {{0.2f, 0.1f, 0}}},
        {"mirrored box",
         {POINT, {0.2f, 0.1f}, kUnit},
         {AABB, {0, 0}, {-1, -1}},
         true,
         false,
         {-1, 0},
         0.3f,
         {{0.2f, 0.1f, 0}}},
        {"on an edge", {POINT, {0.5f, 0}, kUnit}, {AABB, {0, 0}, kUnit}, false},
        {"outside", {POINT, {0.7f, 0}, kUnit}, {AABB, {0, 0}, kUnit}, false},
        {"in a circle",
         {POINT, {0.5f, 0}, kUnit},
         {CIRCLE, {0, 0}, {2, 2}},
         true,
         false,
         {-1, 0},
         0.5f,
         {{0.5f, 0, 0}}},
        {"circle then point",
         {CIRCLE, {0, 0}, {2, 2}},
         {POINT, {0, 0.5f}, kUnit},
         true,
         true,
         {0, -1},
         0.5f,
         {{0, 0.5f, 0}}},
        {"outside a circle", {POINT, {1.1f, 0}, kUnit}, {CIRCLE, {0, 0}, {2, 2}}, false},
        {"in an oriented box",
         {POINT, {10.2f, 0}, kUnit},
         {OBB, {10, 0}, kUnit},
         true,
         false,
         {-1, 0},
         0.3f,
         {{10.2f, 0, 0}}},
        {"in a rotated box: depth in world units",
         {POINT, {0.1f, 0.8f}, kUnit},
         {OBB, {0, 0}, {2, 1}, 90},
         true,
         false,
         {0, -1},
         0.2f,
         {{0.1f, 0.8f, 0}}},
        {"oriented box then point",
         {OBB, {10, 0}, kUnit},
         {POINT, {10.2f, 0}, kUnit},
         true,
         true,
         {-1, 0},
         0.3f,
         {{10.2f, 0, 0}}},
        {"point and point", {POINT, {0, 0}, kUnit}, {POINT, {0, 0}, kUnit}, false},
    });
}

TEST_F(CollisionTest, LinesNeverCollide)
{
    std::vector<Case> cases;
    // Every other collider is paired with a line in both orders.
    for (Physics::Collider other : {AABB, CIRCLE, POINT, LINE, OBB}) {
        // Boxes and circles exchange the pair before they give up on a line.
        const bool swaps = other == AABB || other == CIRCLE || other == OBB;
        cases.push_back({"line first", {LINE, {0, 0}, kUnit}, {other, {0, 0}, kUnit}, false});
        cases.push_back(
            {"line second", {other, {0, 0}, kUnit}, {LINE, {0, 0}, kUnit}, false, swaps});
    }
    Run(cases);
}

TEST_F(CollisionTest, OrientedBoxes)
{
    // b's centre at 0.9 and half width 0.5 put its left edge at 0.4.
    const std::vector<Vector2D> leftCornersOfB = {{0.4f, -0.5f, 1}, {0.4f, 0.5f, 1}};
    // Worked: a unit box turned 45 degrees reaches its tip to 0.7071, which is 0.2071 past b's
    // left edge at 0.5. When b, of half width 0.25, sits on a's centre, the depth is 0.5 + 0.25 =
    // 0.75 along the negated axis, and all four corners of b are contacts.
    Run({
        {"side by side: a is the reference",
         {OBB, {0, 0}, kUnit},
         {OBB, {0.9f, 0}, kUnit},
         true,
         false,
         {1, 0},
         0.1f,
         leftCornersOfB,
         {-1, 0}},
        {"an axis-aligned box takes part at angle 0, unexchanged",
         {AABB, {0, 0}, kUnit},
         {OBB, {0.9f, 0}, kUnit},
         true,
         false,
         {1, 0},
         0.1f,
         leftCornersOfB,
         {-1, 0}},
        {"oriented box then axis-aligned box",
         {OBB, {0, 0}, kUnit},
         {AABB, {0.9f, 0}, kUnit},
         true,
         false,
         {1, 0},
         0.1f,
         leftCornersOfB,
         {-1, 0}},
        {"separated", {OBB, {0, 0}, kUnit}, {OBB, {1.2f, 0}, kUnit}, false},
        {"sharing an edge",
         {OBB, {0, 0}, kUnit},
         {OBB, {1, 0}, kUnit},
         true,
         false,
         {1, 0},
         0.0f,
         {{0.5f, -0.5f, 1}, {0.5f, 0.5f, 1}},
         {-1, 0}},
        {"a diamond's tip in a box: b is the reference",
         {OBB, {0, 0}, kUnit, 45},
         {OBB, {1, 0}, kUnit},
         true,
         false,
         {0.70710677f, 0.70710677f},
         0.20710677f,
         {{0.70710677f, 0, 1}},
         {-1, 0}},
        {"same position: the negated axis",
         {OBB, {0, 0}, kUnit},
         {OBB, {0, 0}, {0.5f, 0.5f}},
         true,
         false,
         {-1, 0},
         0.75f,
         {{-0.25f, -0.25f, 1}, {-0.25f, 0.25f, 1}, {0.25f, -0.25f, 1}, {0.25f, 0.25f, 1}},
         {1, 0}},
    });
}

} // namespace
} // namespace Vessin
