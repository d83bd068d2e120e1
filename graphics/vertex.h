#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>

namespace Vessin {

// One mesh vertex as the GPU receives it (48 bytes).
struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec2 texCoord{0.0f};
    // Model files and the built-in shapes give no colour: opaque white.
    glm::vec4 color{1.0f};
};
static_assert(sizeof(Vertex) == 48, "the vertex layout is fixed at 48 bytes");

// Fills a vertex from an array of exactly eight numbers: position, normal, texture coordinate.
void from_json(const nlohmann::json& json, Vertex& vertex);

} // namespace Vessin
