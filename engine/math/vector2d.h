// engine/math/: vectors, matrices and quaternions of the engine's own maths.
// Includes nothing but the standard library and itself.
#pragma once
#include "engine/math/matrix3x3.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace Vessin {

class Vector3;

namespace Math {

// The engine's 2D vector. The 2D code works in x and y; z rides along (the dot product, the lengths
// and the normalisation include it). Angles go to radians by / 180 * 3.1415927 and back by
// / 3.1415925 * 180: scripts and stored files see these exact constants.
class Vector2D {
public:
    constexpr Vector2D() = default;
    constexpr Vector2D(float x, float y, float z = 0.0f) : x(x), y(y), z(z) {}
    // The unit vector at the angle, in degrees, from the x axis.
    explicit Vector2D(float degrees);
    Vector2D(const Vector3& v);

    Vector2D& Set(const Vector2D& o);
    float GetLength() const;
    float GetDistanceFrom(const Vector2D& o) const;
    // (-y, x, z)
    Vector2D GetNormal() const;
    // Normalised over x, y and z; returned unchanged when x² + y² is already 1, when it is zero
    // length or has a NaN component.
    Vector2D GetNormalized() const;
    Vector2D GetProjection(const Vector2D& o) const;
    // Where the line through this point along the direction meets the plane z = height; (0, 0, 0)
    // when the direction runs parallel to that plane.
    Vector2D GetParallelProjection(const Vector2D& direction, float height) const;
    Vector2D GetReflection(const Vector2D& normal) const;
    // Counter-clockwise in x and y.
    Vector2D& Rotate(float degrees);
    // Turns by o's angle from the x axis.
    Vector2D& RotateTo(const Vector2D& o);
    Vector2D& Scale(float s);
    Vector2D& Translate(const Vector2D& o);
    // Steps at most maxDelta toward the target; stays put when it is already there.
    Vector2D& MoveTowards(const Vector2D& target, float maxDelta);
    // The counter-clockwise angle from o (default the x axis) to this vector in (0, 2π]; parallel
    // vectors give a full turn.
    float GetCounterClockwiseAngleRad(const Vector2D& o) const;
    float GetCounterClockwiseAngleRad() const;
    float GetCounterClockwiseAngleDeg(const Vector2D& o) const;
    float GetCounterClockwiseAngleDeg() const;
    // The unsigned angle between o (default the x axis) and this vector in [0, π].
    float GetClosestAngleRad(const Vector2D& o) const;
    float GetClosestAngleRad() const;
    float GetClosestAngleDeg(const Vector2D& o) const;
    float GetClosestAngleDeg() const;
    // v := m x v
    Vector2D& ApplyMatrix(const Matrix3x3& m);
    // "{ x, y, z }"
    std::string ToString() const;

    Vector2D Subtract(const Vector2D& o) const;
    float Dot(const Vector2D& o) const;
    Vector2D Negate() const;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

Vector2D operator+(const Vector2D& a, const Vector2D& b);
Vector2D operator-(const Vector2D& a, const Vector2D& b);
Vector2D operator*(const Vector2D& v, float s);
Vector2D operator*(float s, const Vector2D& v);
Vector2D operator/(const Vector2D& v, float s);
// The dot product.
float operator*(const Vector2D& a, const Vector2D& b);
// The 2D cross product a.x b.y - a.y b.x.
float operator^(const Vector2D& a, const Vector2D& b);
// (s v.y, -s v.x, 0)
Vector2D operator^(const Vector2D& v, float s);
// (-s v.y, s v.x, 0)
Vector2D operator^(float s, const Vector2D& v);
Vector2D operator-(const Vector2D& v);
// Exact comparison of x, y and z.
bool operator==(const Vector2D& a, const Vector2D& b);

// True when (point - origin) · direction > 0.
bool IsInFront(const Vector2D& origin, const Vector2D& direction, const Vector2D& point);

// {"x", "y", "z"}. Reading checks each key in that order; components read before an error keep
// their new values.
void to_json(nlohmann::json& j, const Vector2D& v);
void from_json(const nlohmann::json& j, Vector2D& v);

} // namespace Math

// True unless value < low or value > high.
bool IsInRange(float value, float low, float high);
// True when |a - b| is within the tolerance.
bool Equal(float a, float b, float tolerance);

} // namespace Vessin
