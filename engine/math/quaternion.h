#pragma once
#include "engine/math/vector3.h"

namespace Vessin {

// A four-float rotation; (0, 0, 0, 1) is no rotation.
class Quaternion {
public:
    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    static const Quaternion identity;

    // q (0, v) q*; the rotation of v for a unit quaternion (the quaternion is not normalised).
    Vector3 RotateVector(const Vector3& v) const;

    // Spherical interpolation along the arc from a to b as given (no shorter-path flip).
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    // Spherical interpolation along the shorter arc, blending linearly when the two are (nearly)
    // the same rotation.
    static Quaternion SlerpGLM(const Quaternion& x, const Quaternion& y, float a);

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

} // namespace Vessin
