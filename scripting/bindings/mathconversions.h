#pragma once
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

// Between the engine's script-facing maths types and the maths library's, which the transforms
// store.

namespace Vessin {

inline glm::vec3 ToGlm(const Vector3& v)
{
    return glm::vec3(v.x, v.y, v.z);
}

inline Vector3 ToVector3(const glm::vec3& v)
{
    return Vector3(v.x, v.y, v.z);
}

inline glm::quat ToGlm(const Quaternion& q)
{
    return glm::quat(q.w, q.x, q.y, q.z);
}

inline Quaternion ToQuaternion(const glm::quat& q)
{
    return Quaternion(q.x, q.y, q.z, q.w);
}

} // namespace Vessin
