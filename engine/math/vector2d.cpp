/*
 * Implements the engine's 2D vector, which carries z through lengths, dot products, normalisation
 * and matrix products while rotations turn only x and y. A rotation builds a row-major 3x3 matrix
 * and goes through ApplyMatrix. The angle queries all start from SignedAngle and differ only in
 * how they fold its result into a range. The free operators and json converters reuse the member
 * methods, and two scalar helpers outside Math end the file.
 */
#include "engine/math/vector2d.h"

#include "engine/math/jsonfloat.h"
#include "engine/math/vector3.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>

namespace Vessin {
namespace Math {

namespace {

constexpr float kPi = 3.1415927f;
// One unit in the last place below kPi; the degree forms use it.
constexpr float kPiToDegrees = 3.1415925f;
constexpr float kFullTurn = 6.283185f;
constexpr float kEpsilon = 1.1920929e-7f;

float ToRadians(float degrees)
{
    // Example: 90 degrees gives 90 / 180 * 3.1415927 ≈ 1.5707964.
    return degrees / 180.0f * kPi;
}

float ToDegrees(float radians)
{
    return radians / kPiToDegrees * 180.0f;
}

// The counter-clockwise rotation in x and y.
Matrix3x3 Rotation(float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // Row-major, so row 0 gives x' = c x - s y and the last row leaves z unchanged; 90 degrees
    // takes (1, 0) to about (0, 1).
    return {c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f};
}

// The signed angle from o to v.
float SignedAngle(const Vector2D& v, const Vector2D& o)
{
    // The cross term uses x and y only, the dot term also z. atan2 gives the signed angle from v
    // to o, positive counter-clockwise: v (1, 0) and o (0, 1) give cross 1, dot 0, so π/2.
    const float cross = v.x * o.y - o.x * v.y;
    const float dot = o.x * v.x + v.y * o.y + o.z * v.z;
    return std::atan2(cross, dot);
}

constexpr Vector2D kXAxis(1.0f, 0.0f, 0.0f);

} // namespace

Vector2D::Vector2D(float degrees)
    : x(std::cos(ToRadians(degrees))), y(std::sin(ToRadians(degrees))), z(0.0f)
{
}

Vector2D::Vector2D(const Vector3& v) : x(v.x), y(v.y), z(v.z) {}

Vector2D& Vector2D::Set(const Vector2D& o)
{
    x = o.x;
    y = o.y;
    z = o.z;
    return *this;
}

float Vector2D::GetLength() const
{
    return std::sqrt(x * x + y * y + z * z);
}

float Vector2D::GetDistanceFrom(const Vector2D& o) const
{
    return (o - *this).GetLength();
}

Vector2D Vector2D::GetNormal() const
{
    // A quarter turn counter-clockwise in x and y: (1, 0) becomes (0, 1).
    return Vector2D(-y, x, z);
}

Vector2D Vector2D::GetNormalized() const
{
    // Only x and y enter the unit test, so (0.6, 0.8, 2) comes back as is, while (3, 4, 0) has b
    // 25, d 5 and becomes (0.6, 0.8, 0). NaN fails both comparisons, so the negated test returns
    // such vectors unchanged.
    const float b = x * x + y * y;
    const float off = 1.0f - b;
    if (!(off < -kEpsilon || off > kEpsilon))
        return *this;
    const float d = std::sqrt(z * z + b);
    if (d == 0.0f)
        return *this;
    return Vector2D(x / d, y / d, z / d);
}

Vector2D Vector2D::GetProjection(const Vector2D& o) const
{
    const Vector2D n = o.GetNormalized();
    // A zero o normalises to itself, so the projection is then zero.
    return n * Dot(n);
}

Vector2D Vector2D::GetParallelProjection(const Vector2D& direction, float height) const
{
    // A direction without z never meets the plane; infinities here would end up as nulls in
    // scene files.
    if (direction.z == 0.0f)
        return Vector2D();
    // The step along the direction at which z reaches the height. From (1, 2, 5) along (1, 0, -1)
    // to height 0: t = 5, giving (6, 2, 0).
    const float t = (height - z) / direction.z;
    return Vector2D(x + t * direction.x, y + t * direction.y,
                    (direction.z * t + (z - height)) + height);
}

Vector2D Vector2D::GetReflection(const Vector2D& normal) const
{
    const Vector2D n = normal.GetNormalized();
    return *this - n * (2.0f * Dot(n));
}

Vector2D& Vector2D::Rotate(float degrees)
{
    return ApplyMatrix(Rotation(ToRadians(degrees)));
}

Vector2D& Vector2D::RotateTo(const Vector2D& o)
{
    // o's angle from the x axis lies in (0, 2π]; an o along the x axis gives 2π, a full turn that
    // leaves this vector where it was, up to rounding.
    return ApplyMatrix(Rotation(o.GetCounterClockwiseAngleRad(kXAxis)));
}

Vector2D& Vector2D::Scale(float s)
{
    x *= s;
    y *= s;
    z *= s;
    return *this;
}

Vector2D& Vector2D::Translate(const Vector2D& o)
{
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
}

Vector2D& Vector2D::MoveTowards(const Vector2D& target, float maxDelta)
{
    // From (0, 0) toward (3, 4) with maxDelta 2: dist 5, step (1.2, 1.6). A maxDelta equal to dist
    // takes the scaled step, landing on the target up to rounding.
    const Vector2D d = target - *this;
    const float dist = d.GetLength();
    if (maxDelta > dist)
        return Set(target);
    // Already there: the step below would divide zero by zero.
    if (dist <= 0.0f)
        return *this;
    x += d.x / dist * maxDelta;
    y += d.y / dist * maxDelta;
    z += d.z / dist * maxDelta;
    return *this;
}

float Vector2D::GetCounterClockwiseAngleRad(const Vector2D& o) const
{
    // Example: this (0, 1), o (1, 0). SignedAngle gives -π/2, lifted to 3π/2, and 2π - 3π/2 = π/2
    // comes back. Equal directions give 0 and so 2π.
    float theta = SignedAngle(*this, o);
    if (std::isnan(theta))
        return kFullTurn;
    if (theta < 0.0f)
        theta += kFullTurn;
    return kFullTurn - theta;
}

float Vector2D::GetCounterClockwiseAngleRad() const
{
    return GetCounterClockwiseAngleRad(kXAxis);
}

float Vector2D::GetCounterClockwiseAngleDeg(const Vector2D& o) const
{
    return ToDegrees(GetCounterClockwiseAngleRad(o));
}

float Vector2D::GetCounterClockwiseAngleDeg() const
{
    return ToDegrees(GetCounterClockwiseAngleRad());
}

float Vector2D::GetClosestAngleRad(const Vector2D& o) const
{
    const float theta = SignedAngle(*this, o);
    // A NaN component makes the angle NaN, which is reported as 0.
    return std::isnan(theta) ? 0.0f : std::fabs(theta);
}

float Vector2D::GetClosestAngleRad() const
{
    return GetClosestAngleRad(kXAxis);
}

float Vector2D::GetClosestAngleDeg(const Vector2D& o) const
{
    return ToDegrees(GetClosestAngleRad(o));
}

float Vector2D::GetClosestAngleDeg() const
{
    return ToDegrees(GetClosestAngleRad());
}

Vector2D& Vector2D::ApplyMatrix(const Matrix3x3& m)
{
    // Filled before any write so every row reads the old x, y and z; writing x at once would feed
    // the new x into rows 1 and 2.
    float result[3];
    for (int r = 0; r < 3; ++r)
        result[r] = ((0.0f + x * m[3 * r]) + y * m[3 * r + 1]) + z * m[3 * r + 2];
    x = result[0];
    y = result[1];
    z = result[2];
    return *this;
}

std::string Vector2D::ToString() const
{
    std::ostringstream text;
    text << "{ " << x << ", " << y << ", " << z << " }";
    return text.str();
}

Vector2D Vector2D::Subtract(const Vector2D& o) const
{
    return Vector2D(x - o.x, y - o.y, z - o.z);
}

float Vector2D::Dot(const Vector2D& o) const
{
    return x * o.x + y * o.y + z * o.z;
}

Vector2D Vector2D::Negate() const
{
    return Vector2D(-x, -y, -z);
}

Vector2D operator+(const Vector2D& a, const Vector2D& b)
{
    return Vector2D(a.x + b.x, a.y + b.y, a.z + b.z);
}

Vector2D operator-(const Vector2D& a, const Vector2D& b)
{
    return a.Subtract(b);
}

Vector2D operator*(const Vector2D& v, float s)
{
    return Vector2D(v.x * s, v.y * s, v.z * s);
}

Vector2D operator*(float s, const Vector2D& v)
{
    return v * s;
}

Vector2D operator/(const Vector2D& v, float s)
{
    return Vector2D(v.x / s, v.y / s, v.z / s);
}

float operator*(const Vector2D& a, const Vector2D& b)
{
    return a.Dot(b);
}

float operator^(const Vector2D& a, const Vector2D& b)
{
    return a.x * b.y - a.y * b.x;
}

Vector2D operator^(const Vector2D& v, float s)
{
    // The 3D cross product of (v.x, v.y, 0) with (0, 0, s); v.z is ignored.
    return Vector2D(s * v.y, -s * v.x, 0.0f);
}

Vector2D operator^(float s, const Vector2D& v)
{
    // The cross product (0, 0, s) × (v.x, v.y, 0), the negation of the form above.
    return Vector2D(-s * v.y, s * v.x, 0.0f);
}

Vector2D operator-(const Vector2D& v)
{
    return v.Negate();
}

bool operator==(const Vector2D& a, const Vector2D& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool IsInFront(const Vector2D& origin, const Vector2D& direction, const Vector2D& point)
{
    // Strictly positive, so a point exactly abeam of the origin, or at it, is not in front.
    return (point - origin) * direction > 0.0f;
}

void to_json(nlohmann::json& j, const Vector2D& v)
{
    j = nlohmann::json{{"x", static_cast<double>(v.x)},
                       {"y", static_cast<double>(v.y)},
                       {"z", static_cast<double>(v.z)}};
}

void from_json(const nlohmann::json& j, Vector2D& v)
{
    v.x = ReadJsonFloat(j.at("x"), "x");
    v.y = ReadJsonFloat(j.at("y"), "y");
    v.z = ReadJsonFloat(j.at("z"), "z");
}

} // namespace Math

bool IsInRange(float value, float low, float high)
{
    // Written as a negation, so a NaN value fails both comparisons and counts as in range.
    return !(value < low || value > high);
}

bool Equal(float a, float b, float tolerance)
{
    // A NaN difference fails the comparison, so NaN never equals anything.
    return tolerance >= std::fabs(a - b);
}

} // namespace Vessin
