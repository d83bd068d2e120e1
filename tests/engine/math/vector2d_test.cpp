/*
 * Checks Vector2D, a 2D vector that also carries a z component, together with the 3x3 matrix and
 * float helpers used with it, and its JSON conversion through nlohmann. Many cases pin how an
 * operation treats z: some keep it, some drop it, and some include it in lengths. Exact
 * comparisons are used wherever the float result is fully determined. ExpectNear is used for
 * results built from sines and cosines.
 */
#include "engine/math/matrix3x3.h"
#include "engine/math/vector2d.h"
#include "engine/math/vector3.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

using Vessin::Math::Matrix3x3;
using Vessin::Math::Vector2D;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Compares all three components, z included, within a tolerance.
void ExpectNear(const Vector2D& actual, const Vector2D& expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

bool HasNaN(const Vector2D& v)
{
    return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}

} // namespace

TEST(Vector2D, Constructors)
{
    const Vector2D fromDegrees(90.0f);
    // The constructor takes degrees and uses the float nearest pi / 2, whose cosine is about
    // -4.37e-8, so x is not exactly 0.
    EXPECT_EQ(fromDegrees.x, std::cos(1.5707964f));
    EXPECT_NEAR(fromDegrees.x, -4.37e-8f, 1e-10f);
    EXPECT_EQ(fromDegrees.y, 1.0f);
    EXPECT_EQ(fromDegrees.z, 0.0f);
    EXPECT_EQ(Vector2D(1.0f, 2.0f), Vector2D(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(Vector2D(Vessin::Vector3(1.0f, 2.0f, 3.0f)), Vector2D(1.0f, 2.0f, 3.0f));
}

TEST(Vector2D, GetNormalizedOnlyTestsXAndY)
{
    struct Case {
        Vector2D in;
        Vector2D out;
    };
    // Vectors whose x and y already have unit length come back unchanged. Others are divided by
    // their full length, so (0, 0.5, 0) becomes (0, 1, 0). The zero vector stays zero instead of
    // turning into NaN.
    const Case cases[] = {
        {{3, 4, 0}, {0.6f, 0.8f, 0}},
        {{0, 0.5f, 0}, {0, 1, 0}},
        // x² + y² is already 1: unchanged, z included.
        {{1, 0, 5}, {1, 0, 5}},
        {{0.6f, 0.8f, 3}, {0.6f, 0.8f, 3}},
        // 1 - y² exactly at the threshold still counts as unit length; one step further does not.
        {{0, 0.99999994f, 0}, {0, 0.99999994f, 0}},
        {{0, 0.99999988f, 0}, {0, 1, 0}},
        // Only z: the length includes it.
        {{0, 0, 2}, {0, 0, 1}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.ToString());
        EXPECT_EQ(c.in.GetNormalized(), c.out);
    }
    const Vector2D withNaN(kNaN, 2, 0);
    // A NaN in x stays in x, but y comes back as 2, unscaled.
    EXPECT_TRUE(std::isnan(withNaN.GetNormalized().x));
    EXPECT_EQ(withNaN.GetNormalized().y, 2.0f);
}

TEST(Vector2D, AnglesUseAFullTurnForParallelVectors)
{
    struct Case {
        Vector2D v;
        Vector2D o;
        float ccwRad;
        float closestRad;
    };
    const Vector2D x(1, 0, 0);
    // The counterclockwise angle from o to v gives 2π for parallel vectors instead of 0. The
    // closest angle never exceeds π. So (0, -1) is 3π / 2 counterclockwise from the x axis, but
    // only π / 2 by the closest angle.
    const Case cases[] = {
        {{1, 0, 0}, x, 6.283185f, 0.0f},
        {{5, 0, 0}, x, 6.283185f, 0.0f},
        {{0, 1, 0}, x, 1.5707964f, 1.5707964f},
        {{0, -1, 0}, x, 4.712389f, 1.5707964f},
        {{-1, 0, 0}, x, 3.1415927f, 3.1415927f},
        {{1, 0, 0}, {0, 1, 0}, 4.712389f, 1.5707964f},
        // No direction at all: atan2(0, 0) is 0.
        {{0, 0, 0}, x, 6.283185f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v.ToString() + " from " + c.o.ToString());
        EXPECT_NEAR(c.v.GetCounterClockwiseAngleRad(c.o), c.ccwRad, 1e-6f);
        EXPECT_NEAR(c.v.GetClosestAngleRad(c.o), c.closestRad, 1e-6f);
        // Degrees are derived from the radian result with the same divisor, so this comparison
        // holds exactly.
        EXPECT_EQ(c.v.GetCounterClockwiseAngleDeg(c.o),
                  c.v.GetCounterClockwiseAngleRad(c.o) / 3.1415925f * 180.0f);
    }
    // With no argument, both angles are measured from the x axis.
    EXPECT_EQ(Vector2D(0, 1, 0).GetCounterClockwiseAngleRad(),
              Vector2D(0, 1, 0).GetCounterClockwiseAngleRad(x));
    EXPECT_EQ(Vector2D(0, -1, 0).GetClosestAngleRad(), Vector2D(0, -1, 0).GetClosestAngleRad(x));
    // NaN angles: a full turn, and 0 for the closest angle.
    EXPECT_EQ(Vector2D(kNaN, 0, 0).GetCounterClockwiseAngleRad(), 6.283185f);
    EXPECT_EQ(Vector2D(kNaN, 0, 0).GetClosestAngleRad(), 0.0f);

    // Radians to degrees divides by 3.1415925, one unit below the other pi: scripts see it.
    EXPECT_EQ(Vector2D(-1, 0, 0).GetClosestAngleDeg(), 180.000015f);
    EXPECT_EQ(Vector2D(0, 1, 0).GetClosestAngleDeg(), 90.0000076f);
    EXPECT_EQ(Vector2D(1, 0, 0).GetCounterClockwiseAngleDeg(), 360.0f);
}

TEST(Vector2D, Operators)
{
    const Vector2D a(1, 2, 3);
    const Vector2D b(4, -5, 6);
    EXPECT_EQ(a + b, Vector2D(5, -3, 9));
    EXPECT_EQ(a - b, Vector2D(-3, 7, -3));
    EXPECT_EQ(a.Subtract(b), a - b);
    EXPECT_EQ(a * 2.0f, Vector2D(2, 4, 6));
    EXPECT_EQ(2.0f * a, Vector2D(2, 4, 6));
    EXPECT_EQ(a / 2.0f, Vector2D(0.5f, 1, 1.5f));
    // * between vectors is the dot product over all three components: 4 - 10 + 18 = 12.
    EXPECT_EQ(a * b, 4.0f - 10.0f + 18.0f);
    EXPECT_EQ(a.Dot(b), a * b);
    // ^ between two vectors gives the z of the 2D cross product, x * b.y - y * b.x, and ignores z.
    EXPECT_EQ(a ^ b, 1.0f * -5.0f - 2.0f * 4.0f);
    // ^ with a scalar gives (y * s, -x * s, 0), here (2 * 2, -1 * 2, 0). With the scalar on the
    // left, the signs flip.
    EXPECT_EQ(a ^ 2.0f, Vector2D(4, -2, 0));
    EXPECT_EQ(2.0f ^ a, Vector2D(-4, 2, 0));
    EXPECT_EQ(-a, Vector2D(-1, -2, -3));
    EXPECT_EQ(a.Negate(), -a);
    // Equality is exact per component, so NaN never equals itself.
    EXPECT_FALSE(a == Vector2D(1, 2, 3.0001f));
    EXPECT_FALSE(Vector2D(kNaN, 0, 0) == Vector2D(kNaN, 0, 0));
}

TEST(Vector2D, InPlaceOperationsAndDerivedVectors)
{
    Vector2D v(1, 2, 3);
    // Scale returns the vector itself, so calls can be chained.
    EXPECT_EQ(&v.Scale(2), &v);
    EXPECT_EQ(v, Vector2D(2, 4, 6));
    v.Translate(Vector2D(1, 1, 1));
    EXPECT_EQ(v, Vector2D(3, 5, 7));
    v.Set(Vector2D(3, 4, 0));
    EXPECT_EQ(v.GetLength(), 5.0f);
    // Distances include z: from (3, 4, 0) to (0, 0, 12) is sqrt(9 + 16 + 144) = 13.
    EXPECT_EQ(v.GetDistanceFrom(Vector2D(0, 0, 12)), 13.0f);
    // The normal turns x and y a quarter turn counterclockwise, giving (-y, x), and keeps z.
    EXPECT_EQ(Vector2D(1, 2, 3).GetNormal(), Vector2D(-2, 1, 3));

    // Rotate turns x and y by degrees and leaves z alone.
    ExpectNear(Vector2D(1, 0, 5).Rotate(90), Vector2D(0, 1, 5));
    ExpectNear(Vector2D(2, 0, 0).Rotate(-90), Vector2D(0, -2, 0));
    // RotateTo turns by the argument's angle from the x axis; it does not point along it.
    ExpectNear(Vector2D(0, 1, 0).RotateTo(Vector2D(0, 3, 0)), Vector2D(-1, 0, 0));
    ExpectNear(Vector2D(0, 1, 0).RotateTo(Vector2D(1, 0, 0)), Vector2D(0, 1, 0));

    EXPECT_EQ(Vector2D(1, 1, 0).GetReflection(Vector2D(0, 1, 0)), Vector2D(1, -1, 0));
    // The mirror normal is normalised first, so a normal of length 5 reflects the same as one of
    // length 1.
    EXPECT_EQ(Vector2D(1, 1, 0).GetReflection(Vector2D(0, 5, 0)), Vector2D(1, -1, 0));
    EXPECT_EQ(Vector2D(3, 4, 0).GetProjection(Vector2D(2, 0, 0)), Vector2D(3, 0, 0));
    // Projecting onto a zero vector gives zero instead of dividing by zero.
    EXPECT_EQ(Vector2D(3, 4, 0).GetProjection(Vector2D()), Vector2D());
}

TEST(Vector2D, ParallelProjection)
{
    // The point moves along the direction until its z reaches the plane value. From (1, 1, 5)
    // along (1, 0, -1) to z = 0 takes t = (0 - 5) / -1 = 5, which gives (6, 1, 0).
    EXPECT_EQ(Vector2D(1, 1, 5).GetParallelProjection(Vector2D(1, 0, -1), 0), Vector2D(6, 1, 0));
    EXPECT_EQ(Vector2D(0, 0, 0).GetParallelProjection(Vector2D(0, 2, 4), 2), Vector2D(0, 1, 2));
    // A direction that never meets the plane gives zero, not infinities or NaN.
    EXPECT_EQ(Vector2D(1, 1, 5).GetParallelProjection(Vector2D(), 0), Vector2D());
    EXPECT_EQ(Vector2D(1, 1, 5).GetParallelProjection(Vector2D(1, 0, 0), 5), Vector2D());
}

TEST(Vector2D, MoveTowards)
{
    struct Case {
        Vector2D from;
        Vector2D target;
        float maxDelta;
        Vector2D out;
    };
    // The step is the unit direction times maxDelta: (0.6, 0.8) * 2 = (1.2, 1.6). A step at least
    // as long as the remaining distance lands exactly on the target.
    const Case cases[] = {
        {{0, 0, 0}, {3, 4, 0}, 2, {1.2f, 1.6f, 0}},
        {{0, 0, 0}, {3, 4, 0}, 10, {3, 4, 0}},
        {{0, 0, 0}, {3, 4, 0}, 5, {3, 4, 0}},
        {{0, 0, 0}, {3, 4, 0}, 0, {0, 0, 0}},
        {{1, 1, 1}, {1, 1, 1}, 0.5f, {1, 1, 1}},
        // Already there with no step: stays put instead of 0 / 0.
        {{1, 1, 1}, {1, 1, 1}, 0, {1, 1, 1}},
        {{1, 1, 1}, {1, 1, 1}, -1, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        Vector2D v = c.from;
        v.MoveTowards(c.target, c.maxDelta);
        SCOPED_TRACE(c.from.ToString() + " to " + c.target.ToString());
        EXPECT_FALSE(HasNaN(v));
        ExpectNear(v, c.out);
    }
}

TEST(Vector2D, MatrixHelpers)
{
    // Matrices are listed row by row, with the translation in the third column. The point (1, 1,
    // 1) picking up 10 and 20 shows this layout.
    const Matrix3x3 translate{1, 0, 10, 0, 1, 20, 0, 0, 1};
    const Matrix3x3 scale{2, 0, 0, 0, 3, 0, 0, 0, 1};

    Vector2D point(1, 1, 1);
    point.ApplyMatrix(translate);
    EXPECT_EQ(point, Vector2D(11, 21, 1));

    // a := a x b with a on the left: scale first, then translate.
    Matrix3x3 a = translate;
    EXPECT_EQ(&Vessin::Math::Multiply3x3(a, scale), &a);
    EXPECT_EQ(a, (Matrix3x3{2, 0, 10, 0, 3, 20, 0, 0, 1}));

    const Matrix3x3 inverse = Vessin::Math::Inverse3x3(a);
    // The inverse undoes scaling followed by translation: x' = (x - 10) / 2 and y' = (y - 20) / 3.
    const Matrix3x3 expected{0.5f, 0, -5, 0, 1.0f / 3.0f, -20.0f / 3.0f, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(inverse[i], expected[i], 1e-6f) << i;
    Matrix3x3 product = a;
    Vessin::Math::Multiply3x3(product, inverse);
    const Matrix3x3 identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(product[i], identity[i], 1e-6f) << i;

    const Matrix3x3 rotation{0, -1, 0, 1, 0, 0, 0, 0, 1};
    // The inverse of a pure rotation is its transpose.
    EXPECT_EQ(Vessin::Math::Inverse3x3(rotation), (Matrix3x3{0, 1, 0, -1, 0, 0, 0, 0, 1}));

    // A determinant of 1e-8 counts as singular: the matrix comes back as it is.
    const Matrix3x3 nearlySingular{1e-4f, 0, 0, 0, 1e-4f, 0, 0, 0, 1};
    EXPECT_EQ(Vessin::Math::Inverse3x3(nearlySingular), nearlySingular);
}

TEST(Vector2D, FloatHelpers)
{
    // The range includes both of its ends.
    EXPECT_TRUE(Vessin::IsInRange(5, 5, 10));
    EXPECT_TRUE(Vessin::IsInRange(10, 5, 10));
    EXPECT_FALSE(Vessin::IsInRange(10.5f, 5, 10));
    EXPECT_FALSE(Vessin::IsInRange(4.9f, 5, 10));
    EXPECT_TRUE(Vessin::Equal(1, 1.05f, 0.05f));
    EXPECT_TRUE(Vessin::Equal(1, 1.05f, 0.1f));
    EXPECT_FALSE(Vessin::Equal(1, 1.1f, 0.05f));
    EXPECT_TRUE(Vessin::Math::IsInFront({0, 0, 0}, {1, 0, 0}, {1, 5, 0}));
    EXPECT_FALSE(Vessin::Math::IsInFront({0, 0, 0}, {1, 0, 0}, {0, 5, 0}));
    EXPECT_FALSE(Vessin::Math::IsInFront({2, 0, 0}, {1, 0, 0}, {1, 0, 0}));
    EXPECT_TRUE(Vessin::Math::IsInFront({0, 0, 0}, {0, 0, 1}, {0, 0, 1}));
}

TEST(Vector2D, TextAndJson)
{
    // ToString prints six significant digits in the default float format, which switches to
    // exponent form at 1e7.
    EXPECT_EQ(Vector2D(1.5f, -2, 0.1234567f).ToString(), "{ 1.5, -2, 0.123457 }");
    EXPECT_EQ(Vector2D(1e7f, 0, 0).ToString(), "{ 1e+07, 0, 0 }");

    nlohmann::json written = Vector2D(1.5f, 2, -0.1f);
    // Floats are written widened to double, so -0.1f shows every digit of its binary value.
    EXPECT_EQ(written.dump(), R"({"x":1.5,"y":2.0,"z":-0.10000000149011612})");
    EXPECT_EQ(written.get<Vector2D>(), Vector2D(1.5f, 2, -0.1f));

    // Booleans read as numbers, with true read as 1.
    EXPECT_EQ(nlohmann::json::parse(R"({"x": true, "y": 2, "z": 3.5})").get<Vector2D>(),
              Vector2D(1, 2, 3.5f));

    Vector2D v(7, 8, 9);
    try {
        nlohmann::json::parse(R"({"x": "a", "y": 1, "z": 1})").get_to(v);
        ADD_FAILURE() << "no type error";
    } catch (const nlohmann::json::type_error& e) {
        EXPECT_NE(std::string(e.what()).find("type must be number, but is string"),
                  std::string::npos);
    }
    // Reading stops at the first failing key and keeps what was read before it. x became 1 before
    // the missing y threw, and the earlier failed "a" left the vector unchanged.
    EXPECT_THROW(nlohmann::json::parse(R"({"x": 1})").get_to(v), nlohmann::json::out_of_range);
    EXPECT_EQ(v, Vector2D(1, 8, 9));
}
