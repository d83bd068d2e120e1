#pragma once
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

// The maths library's four-float vector serves as the engine's Vector4 and its colour
// (x, y, z, w are red, green, blue, alpha).
namespace Vessin {
namespace Vector4 {

// t clamped to [0, 1], then (b - a) t + a for each component.
glm::vec4 Lerp(const glm::vec4& a, const glm::vec4& b, float t);

} // namespace Vector4
} // namespace Vessin

// {"x", "y", "z", "w"}, written with the keys in sorted order and read x, y, z, w; components read
// before an error keep their new values.
namespace nlohmann {
template <> struct adl_serializer<glm::vec4> {
    static void to_json(json& j, const glm::vec4& v);
    static void from_json(const json& j, glm::vec4& v);
};
} // namespace nlohmann
