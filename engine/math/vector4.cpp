/*
 * Clamped interpolation for the maths library's four-float vector, and its json conversion through
 * nlohmann's adl_serializer hook, so glm::vec4 converts like any other json value.
 */
#include "engine/math/vector4.h"

#include "engine/math/jsonfloat.h"

namespace Vessin {
namespace Vector4 {

glm::vec4 Lerp(const glm::vec4& a, const glm::vec4& b, float t)
{
    // t = 1.5 acts as 1 and returns b; t = -2 acts as 0 and returns a.
    if (t < 0.0f)
        t = 0.0f;
    else if (t > 1.0f)
        t = 1.0f;
    return glm::vec4((b.x - a.x) * t + a.x, (b.y - a.y) * t + a.y, (b.z - a.z) * t + a.z,
                     (b.w - a.w) * t + a.w);
}

} // namespace Vector4
} // namespace Vessin

namespace nlohmann {

void adl_serializer<glm::vec4>::to_json(json& j, const glm::vec4& v)
{
    // The object keeps its keys sorted: "w", "x", "y", "z".
    j = json{{"x", static_cast<double>(v.x)},
             {"y", static_cast<double>(v.y)},
             {"z", static_cast<double>(v.z)},
             {"w", static_cast<double>(v.w)}};
}

void adl_serializer<glm::vec4>::from_json(const json& j, glm::vec4& v)
{
    v.x = Vessin::ReadJsonFloat(j.at("x"), "x");
    v.y = Vessin::ReadJsonFloat(j.at("y"), "y");
    v.z = Vessin::ReadJsonFloat(j.at("z"), "z");
    v.w = Vessin::ReadJsonFloat(j.at("w"), "w");
}

} // namespace nlohmann
