/*
 * Rotates vectors by quaternions and interpolates between two rotations in two ways. RotateVector
 * expands the product q (0, v) q* by hand. Both interpolations weight the four components through
 * the local Dot and Blend helpers. Slerp follows the arc as given, while SlerpGLM first flips y
 * onto the shorter arc and falls back to a straight blend when the two nearly match.
 */
#include "engine/math/quaternion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vessin {

namespace {

float Dot(const Quaternion& a, const Quaternion& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// a * s + b * r, component by component.
Quaternion Blend(const Quaternion& a, float s, const Quaternion& b, float r)
{
    return Quaternion(a.x * s + b.x * r, a.y * s + b.y * r, a.z * s + b.z * r, a.w * s + b.w * r);
}

} // namespace

const Quaternion Quaternion::identity(0.0f, 0.0f, 0.0f, 1.0f);

Vector3 Quaternion::RotateVector(const Vector3& v) const
{
    const Vector3 axis(x, y, z);
    // First half of the product: q times (v, 0) has scalar part -axis·v and vector part w v + axis
    // × v.
    const float scalar = w * 0.0f - Vector3::Dot(axis, v);
    const Vector3 vector = v * w + Vector3::Cross(axis, v);
    const Vector3 conjugate = -axis;
    // Second half: that result times the conjugate (-axis, w), keeping only the vector part.
    return conjugate * scalar + vector * w + Vector3::Cross(vector, conjugate);
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t)
{
    // Rounding can push the dot just past ±1, where acos would give NaN.
    const float c = std::clamp(Dot(a, b), -1.0f, 1.0f);
    const float theta = std::acos(c);
    const float s = std::sin(theta);
    // No angle between them: the weights below would be 0 / 0.
    if (s == 0.0f)
        return a;
    // Weights sin((1 - t)θ) / sin θ and sin(tθ) / sin θ: t = 0 gives 1 and 0, so a comes back; t =
    // 1 gives b.
    return Blend(a, std::sin((1.0f - t) * theta) / s, b, std::sin(t * theta) / s);
}

Quaternion Quaternion::SlerpGLM(const Quaternion& x, const Quaternion& y, float a)
{
    float c = Dot(x, y);
    Quaternion z = y;
    // A negative dot means -y, the same rotation, lies on the shorter arc.
    if (c < 0.0f) {
        z = Quaternion(-y.x, -y.y, -y.z, -y.w);
        c = -c;
    }
    // Here sin θ is near zero, so the arc formula is avoided; this blended result is not
    // renormalised.
    if (c > 1.0f - std::numeric_limits<float>::epsilon()) {
        return Quaternion((z.x - x.x) * a + x.x, (z.y - x.y) * a + x.y, (z.z - x.z) * a + x.z,
                          (z.w - x.w) * a + x.w);
    }
    const float theta = std::acos(c);
    const float s = std::sin(theta);
    const Quaternion blended = Blend(x, std::sin((1.0f - a) * theta), z, std::sin(a * theta));
    return Quaternion(blended.x / s, blended.y / s, blended.z / s, blended.w / s);
}

} // namespace Vessin
