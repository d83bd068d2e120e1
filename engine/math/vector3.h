#pragma once

namespace Vessin {

namespace Math {
class Vector2D;
}

// A three-float vector with a game engine's usual static library.
class Vector3 {
public:
    constexpr Vector3() = default;
    constexpr Vector3(float x, float y, float z = 0.0f) : x(x), y(y), z(z) {}
    Vector3(const Math::Vector2D& v);

    void Set(float newX, float newY, float newZ);
    // In place: x, y, z times s.
    void Scale(float s);
    // In place: component by component.
    void Scale(const Vector3& v);
    // In place; a vector of length 0.0001 or less becomes (0, 0, 0).
    void Normalize();
    Vector3 Normalized() const;
    float Magnitude() const;
    float SqrMagnitude() const;

    // t clamped to [0, 1].
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
    static Vector3 Cross(const Vector3& a, const Vector3& b);
    static float Dot(const Vector3& a, const Vector3& b);
    // v projected on n; (0, 0, 0) for a (nearly) zero n.
    static Vector3 Project(const Vector3& v, const Vector3& n);
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n);
    // Steps at most maxDelta toward the target; the target itself once within reach or 0.0001.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
    static Vector3 Reflect(const Vector3& direction, const Vector3& normal);
    // Critically damped approach to the target; target and velocity are updated in place
    // (target to where this step aims, velocity to the new speed).
    static Vector3 SmoothDamp(const Vector3& current, Vector3& target, Vector3& velocity,
                              float smoothTime, float maxSpeed, float dt);
    static float Distance(const Vector3& a, const Vector3& b);
    static Vector3 Min(const Vector3& a, const Vector3& b);
    static Vector3 Max(const Vector3& a, const Vector3& b);
    // In degrees; 0 when either vector is (nearly) zero.
    static float Angle(const Vector3& from, const Vector3& to);
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
    static float Magnitude(const Vector3& v);
    static float SqrMagnitude(const Vector3& v);

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

Vector3 operator+(const Vector3& a, const Vector3& b);
Vector3 operator-(const Vector3& a, const Vector3& b);
Vector3 operator*(const Vector3& v, float s);
Vector3 operator*(float s, const Vector3& v);
Vector3 operator/(const Vector3& v, float s);
Vector3 operator-(const Vector3& v);
// True when the two are closer than about 0.00001.
bool operator==(const Vector3& a, const Vector3& b);

} // namespace Vessin
