/*
 * Builds meshes on the CPU: a quad, a cube made of six transformed quads, or a model read from
 * JSON. Upload copies them into GL buffers under one vertex array with a fixed attribute layout.
 * ReleaseGL frees those GL objects and leaves the CPU copies in place.
 */
#include "graphics/mesh.h"

#include "engine/math/jsonfloat.h"

#include <GL/glew.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace Vessin {

namespace {

constexpr float kPi = 3.1415925f;
constexpr float kHalfPi = 1.5707963f;
constexpr float kDegenerateDistance = 1e-5f;

// A triangle counts as degenerate when any two of its corners are closer together than
// kDegenerateDistance.
bool Degenerate(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c)
{
    return glm::distance(a, b) < kDegenerateDistance || glm::distance(b, c) < kDegenerateDistance ||
           glm::distance(a, c) < kDegenerateDistance;
}

} // namespace

Mesh& Mesh::MakeQuad()
{
    const glm::vec3 normal(0.0f, 0.0f, 1.0f);
    // The vertices run top-left, top-right, bottom-left, bottom-right, and the texture coordinates
    // span 0 to 1 across the quad.
    vertices.push_back({{-0.5f, 0.5f, 0.0f}, normal, {0.0f, 1.0f}});
    vertices.push_back({{0.5f, 0.5f, 0.0f}, normal, {1.0f, 1.0f}});
    vertices.push_back({{-0.5f, -0.5f, 0.0f}, normal, {0.0f, 0.0f}});
    vertices.push_back({{0.5f, -0.5f, 0.0f}, normal, {1.0f, 0.0f}});
    AddQuadIndices(0);
    return *this;
}

void Mesh::AddQuadIndices(uint32_t first)
{
    // Both triangles wind counter-clockwise when seen from +z; for example, (0, 2, 1) runs from
    // (-0.5, 0.5) to (-0.5, -0.5) to (0.5, 0.5).
    const uint32_t triangles[2][3] = {{0, 2, 1}, {1, 2, 3}};
    for (const auto& triangle : triangles) {
        const glm::vec3& a = vertices[first + triangle[0]].position;
        const glm::vec3& b = vertices[first + triangle[1]].position;
        const glm::vec3& c = vertices[first + triangle[2]].position;
        // A dropped triangle simply adds no indices, so the quad may end up with fewer than six.
        if (Degenerate(a, b, c))
            continue;
        for (uint32_t corner : triangle)
            indices.push_back(first + corner);
    }
}

Mesh& Mesh::MakeCube()
{
    struct Face {
        float a;
        float b;
        glm::vec3 offset;
    };
    const Face faces[6] = {
        {0.0f, 0.0f, {0.0f, 0.0f, 0.5f}},     {0.0f, kPi, {0.0f, 0.0f, -0.5f}},
        {0.0f, kHalfPi, {0.5f, 0.0f, 0.0f}},  {0.0f, -kHalfPi, {-0.5f, 0.0f, 0.0f}},
        {-kHalfPi, 0.0f, {0.0f, 0.5f, 0.0f}}, {kHalfPi, 0.0f, {0.0f, -0.5f, 0.0f}},
    };
    const glm::mat4 identity(1.0f);
    for (uint32_t f = 0; f < 6; ++f) {
        // The y rotation applies to the vertex first, then the x rotation; b = pi/2 turns the +z
        // normal to +x, and a = -pi/2 turns it to +y.
        const glm::mat4 rotation = glm::rotate(identity, faces[f].a, glm::vec3(1.0f, 0.0f, 0.0f)) *
                                   glm::rotate(identity, faces[f].b, glm::vec3(0.0f, 1.0f, 0.0f));
        const glm::mat4 transform = glm::translate(identity, faces[f].offset) * rotation;
        Mesh quad;
        quad.MakeQuad();
        for (Vertex vertex : quad.vertices) {
            vertex.position = glm::vec3(transform * glm::vec4(vertex.position, 1.0f));
            // The normal is transformed with w = 0, so it takes the rotation but not the
            // translation.
            vertex.normal = glm::vec3(rotation * glm::vec4(vertex.normal, 0.0f));
            vertices.push_back(vertex);
        }
        for (uint32_t index : quad.indices)
            indices.push_back(index + 4 * f);
    }
    return *this;
}

void Mesh::Upload()
{
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &elementBuffer);
    // The element buffer binding is stored in the vertex array, so the vertex array must be bound
    // before that buffer is bound here and must not have it unbound while it is still bound.
    glBindVertexArray(vertexArray);

    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elementBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);

    const int stride = sizeof(Vertex);
    // Each attribute records the array buffer bound at this call, so the vertex buffer must still
    // be bound here. The inputs at locations 0, 1, 2 and 4 receive the position, normal, texture
    // coordinate and colour.
    SetFloatAttribute(0, 3, stride, offsetof(Vertex, position));
    SetFloatAttribute(1, 3, stride, offsetof(Vertex, normal));
    SetFloatAttribute(2, 2, stride, offsetof(Vertex, texCoord));
    SetFloatAttribute(4, 4, stride, offsetof(Vertex, color));

    glBindVertexArray(0);
    // The element buffer is left bound: unbinding it while the vertex array was bound would have
    // detached it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void SetFloatAttribute(uint32_t location, int size, int stride, std::size_t offset)
{
    glEnableVertexAttribArray(location);
    // While an array buffer is bound, the pointer argument is read as a byte offset into that
    // buffer.
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
}

void Mesh::ReleaseGL()
{
    if (elementBuffer)
        glDeleteBuffers(1, &elementBuffer);
    if (vertexBuffer)
        glDeleteBuffers(1, &vertexBuffer);
    if (vertexArray)
        glDeleteVertexArrays(1, &vertexArray);
    // Zeroing the names makes a second call do nothing.
    elementBuffer = vertexBuffer = vertexArray = 0;
}

void from_json(const nlohmann::json& json, Vertex& vertex)
{
    if (!json.is_array() || json.size() != 8)
        throw std::runtime_error("a model vertex must be an array of eight numbers");
    float values[8];
    for (size_t i = 0; i < 8; ++i)
        values[i] = ReadJsonFloat(json[i], "v");
    // The eight numbers are position x, y, z, then normal x, y, z, then texture u, v.
    vertex.position = {values[0], values[1], values[2]};
    vertex.normal = {values[3], values[4], values[5]};
    vertex.texCoord = {values[6], values[7]};
}

void from_json(const nlohmann::json& json, Mesh& mesh)
{
    const nlohmann::json& v = json.at("v");
    if (!v.is_array())
        throw std::runtime_error("\"v\" must be an array");
    const nlohmann::json& i = json.at("i");
    if (!i.is_array())
        throw std::runtime_error("\"i\" must be an array");
    // All vertices are read before any index, so the index check knows the full vertex count. A
    // throw leaves whatever was read so far in the mesh.
    for (const nlohmann::json& element : v)
        mesh.vertices.push_back(element.get<Vertex>());
    for (const nlohmann::json& element : i) {
        if (!element.is_number())
            throw std::runtime_error("an index must be a number");
        const double index = element.get<double>();
        // Each index is checked as a double before it is converted, so a negative number or one
        // past the end never converts; with 3 vertices, 3 is rejected and 2 is accepted.
        if (index < 0.0 || index >= static_cast<double>(mesh.vertices.size()))
            throw std::runtime_error("an index is not a vertex of the model");
        mesh.indices.push_back(element.get<uint32_t>());
    }
}

} // namespace Vessin
