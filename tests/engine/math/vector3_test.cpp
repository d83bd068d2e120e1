/*
 * Checks Vector3 and its static helpers, Quaternion rotation and interpolation, and the Lerp and
 * JSON helpers for glm::vec4. Vector3's == tolerates small differences. ExpectExact therefore
 * compares components one by one where a result must be exact, and ExpectNear allows a tolerance
 * where it need not be. The cases cover the thresholds below which lengths count as zero, the
 * clamping of interpolation factors, and what SmoothDamp writes back through its reference
 * arguments.
 */
#include "engine/math/quaternion.h"
#include "engine/math/vector2d.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

using Vessin::Quaternion;
using Vessin::Vector3;

namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Bypasses the tolerant ==, so a difference of a few hundred-thousandths still fails.
void ExpectExact(const Vector3& actual, const Vector3& expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

void ExpectNear(const Quaternion& actual, const Quaternion& expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

} // namespace

TEST(Vector3, ConstructionAndInPlaceOperations)
{
    ExpectExact(Vector3(), Vector3(0, 0, 0));
    ExpectExact(Vector3(1, 2), Vector3(1, 2, 0));
    ExpectExact(Vector3(Vessin::Math::Vector2D(1, 2, 3)), Vector3(1, 2, 3));

    Vector3 v;
    v.Set(1, 2, 3);
    v.Scale(2);
    ExpectExact(v, Vector3(2, 4, 6));
    // Scaling by a vector multiplies component by component.
    v.Scale(Vector3(0.5f, -1, 0));
    ExpectExact(v, Vector3(1, -4, 0));
    ExpectExact(-v, Vector3(-1, 4, 0));
    ExpectExact(v + Vector3(1, 1, 1), Vector3(2, -3, 1));
    ExpectExact(v - Vector3(1, 1, 1), Vector3(0, -5, -1));
    ExpectExact(2.0f * v, v * 2.0f);
    ExpectExact(v / 2.0f, Vector3(0.5f, -2, 0));
}

TEST(Vector3, LengthsAndNormalisation)
{
    EXPECT_EQ(Vector3(3, 4, 12).Magnitude(), 13.0f);
    EXPECT_EQ(Vector3::Magnitude(Vector3(3, 4, 12)), 13.0f);
    EXPECT_EQ(Vector3(1, 2, 3).SqrMagnitude(), 14.0f);
    EXPECT_EQ(Vector3::SqrMagnitude(Vector3(1, 2, 3)), 14.0f);
    EXPECT_EQ(Vector3::Distance(Vector3(1, 1, 1), Vector3(4, 5, 1)), 5.0f);

    struct Case {
        Vector3 in;
        Vector3 out;
    };
    // Normalized returns a new vector, while Normalize changes the vector in place. Each case
    // checks that both agree.
    const Case cases[] = {
        {{3, 4, 0}, {0.6f, 0.8f, 0}},
        {{0, 0, 0.0002f}, {0, 0, 1}},
        // 0.0001 or shorter becomes zero.
        {{0, 0, 0.0001f}, {0, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        ExpectNear(c.in.Normalized(), c.out);
        Vector3 v = c.in;
        v.Normalize();
        ExpectNear(v, c.out);
    }
    ExpectExact(Vector3::ClampMagnitude(Vector3(3, 4, 0), 5), Vector3(3, 4, 0));
    // Clamping scales the vector to the limit along the same direction: (3, 4) / 5 * 2 = (1.2,
    // 1.6).
    ExpectNear(Vector3::ClampMagnitude(Vector3(3, 4, 0), 2), Vector3(1.2f, 1.6f, 0));
}

TEST(Vector3, Interpolation)
{
    const Vector3 a(1, 2, 3);
    const Vector3 b(3, 6, -1);
    struct Case {
        float t;
        Vector3 clamped;
        Vector3 unclamped;
    };
    // Lerp clamps t to 0..1, so t = 2 gives b and t = -1 gives a. LerpUnclamped extrapolates
    // instead: a + (b - a) * 2 = (5, 10, -5).
    const Case cases[] = {
        {0.5f, {2, 4, 1}, {2, 4, 1}},
        {2, b, {5, 10, -5}},
        {-1, a, {-1, -2, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        ExpectExact(Vector3::Lerp(a, b, c.t), c.clamped);
        ExpectExact(Vector3::LerpUnclamped(a, b, c.t), c.unclamped);
    }

    struct Move {
        Vector3 current;
        Vector3 target;
        float maxDelta;
        Vector3 out;
    };
    const Move moves[] = {
        {{0, 0, 0}, {3, 4, 0}, 2, {1.2f, 1.6f, 0}},
        {{0, 0, 0}, {3, 4, 0}, 5, {3, 4, 0}},
        // Closer than 0.0001: the target, even with no step.
        {{0, 0, 0}, {0, 0, 0.00005f}, 0, {0, 0, 0.00005f}},
        {{1, 1, 1}, {1, 1, 1}, 0, {1, 1, 1}},
    };
    for (const Move& m : moves)
        ExpectNear(Vector3::MoveTowards(m.current, m.target, m.maxDelta), m.out);
}

TEST(Vector3, ProductsProjectionsAndAngles)
{
    // The cross product is right-handed: x cross y is z, and swapping the arguments negates the
    // result.
    ExpectExact(Vector3::Cross(Vector3(1, 0, 0), Vector3(0, 1, 0)), Vector3(0, 0, 1));
    ExpectExact(Vector3::Cross(Vector3(0, 1, 0), Vector3(1, 0, 0)), Vector3(0, 0, -1));
    EXPECT_EQ(Vector3::Dot(Vector3(1, 2, 3), Vector3(4, 5, 6)), 32.0f);

    // Projection keeps the part along the normal: (3, 4, 5) · (0, 2, 0) / 4 = 2, and 2 * (0, 2, 0)
    // = (0, 4, 0).
    ExpectExact(Vector3::Project(Vector3(3, 4, 5), Vector3(0, 2, 0)), Vector3(0, 4, 0));
    ExpectExact(Vector3::Project(Vector3(3, 4, 5), Vector3(0, 0, 0)), Vector3(0, 0, 0));
    // n · n below 0.00001 counts as zero.
    ExpectExact(Vector3::Project(Vector3(3, 4, 5), Vector3(0, 0.003f, 0)), Vector3(0, 0, 0));
    ExpectExact(Vector3::ProjectOnPlane(Vector3(3, 4, 5), Vector3(0, 2, 0)), Vector3(3, 0, 5));
    ExpectExact(Vector3::Reflect(Vector3(1, -1, 0), Vector3(0, 1, 0)), Vector3(1, 1, 0));

    // Angles come back in degrees.
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3(1, 0, 0), Vector3(0, 1, 0)), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3(2, 0, 0), Vector3(-3, 0, 0)), 180.0f);
    EXPECT_EQ(Vector3::Angle(Vector3(1, 0, 0), Vector3(1, 0, 0)), 0.0f);
    // A zero vector gives 0 rather than NaN.
    EXPECT_EQ(Vector3::Angle(Vector3(0, 0, 0), Vector3(0, 1, 0)), 0.0f);

    ExpectExact(Vector3::Min(Vector3(1, 5, -2), Vector3(3, 2, -2)), Vector3(1, 2, -2));
    ExpectExact(Vector3::Max(Vector3(1, 5, -2), Vector3(3, 2, -2)), Vector3(3, 5, -2));
}

TEST(Vector3, EqualityIsWithinAboutOneHundredThousandth)
{
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3));
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1.000009f, 2, 3));
    // A difference of 0.000009 passes and one of 0.00002 fails.
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1.00002f, 2, 3));
}

TEST(Vector3, SmoothDamp)
{
    // Far from overshooting: moves part of the way and picks up speed toward the target.
    Vector3 target(10, 0, 0);
    Vector3 velocity;
    // The target is within reach, since 100 * 0.5 = 50 is more than 10, so it is left as given.
    // The velocity is written back through its reference.
    const Vector3 step = Vector3::SmoothDamp(Vector3(), target, velocity, 0.5f, 100, 0.1f);
    EXPECT_GT(step.x, 0.0f);
    EXPECT_LT(step.x, 10.0f);
    EXPECT_GT(velocity.x, 0.0f);
    ExpectExact(target, Vector3(10, 0, 0));

    // The speed limit moves the stored target to within reach.
    target = Vector3(10, 0, 0);
    velocity = Vector3();
    // The reachable distance is maximum speed times smooth time, 2 * 1 = 2, so the target is
    // pulled to (2, 0, 0).
    Vector3::SmoothDamp(Vector3(), target, velocity, 1, 2, 0.1f);
    ExpectNear(target, Vector3(2, 0, 0));

    // A step that would pass the target stops on the target as given, at rest.
    target = Vector3(1, 0, 0);
    velocity = Vector3(100, 0, 0);
    const Vector3 out =
        Vector3::SmoothDamp(Vector3(0.99f, 0, 0), target, velocity, 0.1f, 1000, 0.1f);
    // On overshoot, the result is the original target and the velocity is set to zero.
    ExpectExact(out, Vector3(1, 0, 0));
    ExpectExact(velocity, Vector3(0, 0, 0));
}

TEST(Quaternion, Rotation)
{
    const Quaternion identity = Quaternion::identity;
    EXPECT_EQ(identity.w, 1.0f);
    // The identity leaves every vector exactly unchanged, the zero vector included.
    for (const Vector3& v : {Vector3(1, 0, 0), Vector3(-2, 3, 5), Vector3(0, 0, 0)})
        ExpectExact(identity.RotateVector(v), v);

    const float h = std::sqrt(0.5f);
    // Components are given as x, y, z, w. A quarter turn about z has sin and cos of π / 4 in z and
    // w, both equal to sqrt(0.5).
    const Quaternion quarterTurnZ(0, 0, h, h);
    // This turn maps x onto y and leaves vectors along z alone.
    ExpectNear(quarterTurnZ.RotateVector(Vector3(1, 0, 0)), Vector3(0, 1, 0));
    ExpectNear(quarterTurnZ.RotateVector(Vector3(0, 0, 2)), Vector3(0, 0, 2));
    const Quaternion quarterTurnX(h, 0, 0, h);
    ExpectNear(quarterTurnX.RotateVector(Vector3(0, 1, 0)), Vector3(0, 0, 1));
}

TEST(Quaternion, SphericalInterpolation)
{
    const float h = std::sqrt(0.5f);
    const Quaternion a = Quaternion::identity;
    const Quaternion quarterTurnZ(0, 0, h, h);
    // Halfway to a quarter turn is an eighth turn, whose half-angle is π / 8 = 0.3926991.
    const Quaternion eighthTurnZ(0, 0, std::sin(0.3926991f), std::cos(0.3926991f));
    ExpectNear(Quaternion::Slerp(a, quarterTurnZ, 0.5f), eighthTurnZ);
    ExpectNear(Quaternion::SlerpGLM(a, quarterTurnZ, 0.5f), eighthTurnZ);
    ExpectNear(Quaternion::Slerp(a, quarterTurnZ, 0), a);
    ExpectNear(Quaternion::Slerp(a, quarterTurnZ, 1), quarterTurnZ);

    // Slerp takes the arc as given; SlerpGLM the shorter one.
    const Quaternion negated(0, 0, -h, -h);
    ExpectNear(Quaternion::SlerpGLM(a, negated, 0.5f), eighthTurnZ);
    // Without a sign flip, Slerp to the negated quarter turn goes the long way. Its halfway w
    // falls below 0.5, while the short arc gives about 0.92.
    EXPECT_LT(Quaternion::Slerp(a, negated, 0.5f).w, 0.5f);

    // Between a quaternion and itself, or its negation, the result is that quaternion.
    for (float t : {0.0f, 0.3f, 1.0f}) {
        SCOPED_TRACE(t);
        const Quaternion same = Quaternion::Slerp(quarterTurnZ, quarterTurnZ, t);
        // Equal inputs are 0 apart, and this checks that this case yields no NaN.
        EXPECT_FALSE(std::isnan(same.w));
        ExpectNear(same, quarterTurnZ);
        ExpectNear(Quaternion::SlerpGLM(quarterTurnZ, negated, t), quarterTurnZ);
    }
}

TEST(Vector4, LerpAndJson)
{
    const glm::vec4 a(0, 0.5f, 1, 1);
    const glm::vec4 b(1, 1, 0, 0.5f);
    // The vec4 Lerp clamps t to 0..1.
    EXPECT_EQ(Vessin::Vector4::Lerp(a, b, -1), a);
    EXPECT_EQ(Vessin::Vector4::Lerp(a, b, 2), b);
    EXPECT_EQ(Vessin::Vector4::Lerp(a, b, 0.5f), glm::vec4(0.5f, 0.75f, 0.5f, 0.75f));

    const nlohmann::json written = glm::vec4(0.25f, 0.5f, 0.75f, 1);
    // The library's default object type keeps keys sorted, so w is written first.
    EXPECT_EQ(written.dump(), R"({"w":1.0,"x":0.25,"y":0.5,"z":0.75})");
    EXPECT_EQ(written.get<glm::vec4>(), glm::vec4(0.25f, 0.5f, 0.75f, 1));

    glm::vec4 colour(9, 9, 9, 9);
    EXPECT_THROW(nlohmann::json::parse(R"({"x": 1, "y": 2, "z": 3})").get_to(colour),
                 nlohmann::json::out_of_range);
    // x, y and z were read before the missing w threw, so only w keeps its old value of 9.
    EXPECT_EQ(colour, glm::vec4(1, 2, 3, 9));
}
