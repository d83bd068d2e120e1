/*
 * Implements Vector3's in-place and static helpers, its arithmetic operators and a tolerant
 * equality. Normalize, Project, MoveTowards and Angle each treat a vector below a small threshold
 * as zero instead of dividing by its length. Normalized, ClampMagnitude and SmoothDamp build on
 * Normalize. SmoothDamp keeps its state between frames in the caller's velocity and target.
 */
#include "engine/math/vector3.h"

#include "engine/math/vector2d.h"

#include <algorithm>
#include <cmath>

namespace Vessin {

namespace {

constexpr float kNormalizeThreshold = 0.0001f;
constexpr float kProjectThreshold = 0.00001f;
// The square of a distance of about 0.00001, so operator== needs no square root.
constexpr float kEqualSqrDistance = 9.9999994e-11f;
constexpr float kRadiansToDegrees = 57.29578f;

} // namespace

Vector3::Vector3(const Math::Vector2D& v) : x(v.x), y(v.y), z(v.z) {}

void Vector3::Set(float newX, float newY, float newZ)
{
    x = newX;
    y = newY;
    z = newZ;
}

void Vector3::Scale(float s)
{
    x *= s;
    y *= s;
    z *= s;
}

void Vector3::Scale(const Vector3& v)
{
    x *= v.x;
    y *= v.y;
    z *= v.z;
}

void Vector3::Normalize()
{
    const float m = Magnitude();
    // Example: (3, 4, 0) has magnitude 5 and becomes (0.6, 0.8, 0).
    if (m > kNormalizeThreshold)
        *this = *this / m;
    else
        *this = Vector3();
}

Vector3 Vector3::Normalized() const
{
    Vector3 copy = *this;
    copy.Normalize();
    return copy;
}

float Vector3::Magnitude() const
{
    return std::sqrt(SqrMagnitude());
}

float Vector3::SqrMagnitude() const
{
    return x * x + y * y + z * z;
}

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t)
{
    return LerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
}

Vector3 Vector3::LerpUnclamped(const Vector3& a, const Vector3& b, float t)
{
    return Vector3((b.x - a.x) * t + a.x, (b.y - a.y) * t + a.y, (b.z - a.z) * t + a.z);
}

Vector3 Vector3::Cross(const Vector3& a, const Vector3& b)
{
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float Vector3::Dot(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& n)
{
    // Dividing by |n|² lets n have any length. Example: v (2, 3, 0) on n (0, 2, 0) gives s 4, d 6
    // and (0, 3, 0).
    const float s = Dot(n, n);
    if (s < kProjectThreshold)
        return Vector3();
    const float d = Dot(v, n);
    return Vector3(n.x * d / s, n.y * d / s, n.z * d / s);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& n)
{
    // What remains of v after removing its part along n; v itself when n is nearly zero.
    return v - Project(v, n);
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDelta)
{
    const Vector3 d = target - current;
    const float g = d.Magnitude();
    // The second test keeps the division below away from a near-zero length.
    if (maxDelta >= g || g < kNormalizeThreshold)
        return target;
    return current + d / g * maxDelta;
}

Vector3 Vector3::Reflect(const Vector3& direction, const Vector3& normal)
{
    // direction - 2(n·direction)n, the mirror image in the plane only when normal has unit length.
    return normal * (-2.0f * Dot(normal, direction)) + direction;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, Vector3& target, Vector3& velocity,
                            float smoothTime, float maxSpeed, float dt)
{
    // The floor keeps omega = 2 / smoothTime finite.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // A cubic approximation of exp(-x): smoothTime 0.5 and dt 0.1 give omega 4, x 0.4 and e ≈
    // 0.6703, close to exp(-0.4).
    const float e = 1.0f / ((0.48f * x * x + (x + 1.0f)) + 0.235f * x * x * x);

    Vector3 change = current - target;
    const Vector3 givenTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    // The gap is limited to maxSpeed · smoothTime, and the target, the caller's too, is moved to
    // lie within that gap.
    if (change.SqrMagnitude() > maxChange * maxChange)
        change = change.Normalized() * maxChange;
    target = current - change;

    const Vector3 temp = (velocity + change * omega) * dt;
    velocity = (velocity - temp * omega) * e;
    Vector3 output = target + (change + temp) * e;

    // A positive dot means output went past the original target in the direction of travel; it is
    // held at the target instead.
    if (Dot(givenTarget - current, output - givenTarget) > 0.0f) {
        output = givenTarget;
        // Stopped on the target: (output - givenTarget) / dt is zero, and never 0 / 0.
        velocity = Vector3();
    }
    return output;
}

float Vector3::Distance(const Vector3& a, const Vector3& b)
{
    return (a - b).Magnitude();
}

Vector3 Vector3::Min(const Vector3& a, const Vector3& b)
{
    // Ties, and a NaN in b, keep a's component.
    return Vector3(b.x < a.x ? b.x : a.x, b.y < a.y ? b.y : a.y, b.z < a.z ? b.z : a.z);
}

Vector3 Vector3::Max(const Vector3& a, const Vector3& b)
{
    return Vector3(b.x > a.x ? b.x : a.x, b.y > a.y ? b.y : a.y, b.z > a.z ? b.z : a.z);
}

float Vector3::Angle(const Vector3& from, const Vector3& to)
{
    // One square root of the product instead of two.
    const float den = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (den < kProjectThreshold)
        return 0.0f;
    // Rounding can push the cosine just outside [-1, 1], where acos is NaN.
    const float c = std::clamp(Dot(from, to) / den, -1.0f, 1.0f);
    return std::acos(c) * kRadiansToDegrees;
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength)
{
    // Squared lengths spare a square root when v is already short enough.
    if (v.SqrMagnitude() <= maxLength * maxLength)
        return v;
    return v.Normalized() * maxLength;
}

float Vector3::Magnitude(const Vector3& v)
{
    return v.Magnitude();
}

float Vector3::SqrMagnitude(const Vector3& v)
{
    return v.SqrMagnitude();
}

Vector3 operator+(const Vector3& a, const Vector3& b)
{
    return Vector3(a.x + b.x, a.y + b.y, a.z + b.z);
}

Vector3 operator-(const Vector3& a, const Vector3& b)
{
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}

Vector3 operator*(const Vector3& v, float s)
{
    return Vector3(v.x * s, v.y * s, v.z * s);
}

Vector3 operator*(float s, const Vector3& v)
{
    return v * s;
}

Vector3 operator/(const Vector3& v, float s)
{
    return Vector3(v.x / s, v.y / s, v.z / s);
}

Vector3 operator-(const Vector3& v)
{
    return Vector3(-v.x, -v.y, -v.z);
}

bool operator==(const Vector3& a, const Vector3& b)
{
    // Being tolerance based, a == b and b == c need not give a == c.
    return (a - b).SqrMagnitude() < kEqualSqrDistance;
}

} // namespace Vessin
