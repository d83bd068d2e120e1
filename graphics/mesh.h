#pragma once
#include "graphics/vertex.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace Vessin {

// An indexed triangle list, uploaded once into static GL buffers and drawn with all its indices.
class Mesh {
public:
    Mesh() = default;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // The unit quad (-0.5 to 0.5) facing +z; the mesh must be empty.
    Mesh& MakeQuad();
    // The unit cube (-0.5 to 0.5 on every axis), six quads; the mesh must be empty.
    Mesh& MakeCube();
    // Adds the triangles (0, 2, 1) and (1, 2, 3) of the four vertices from `first` on,
    // each only when none of its corners lie closer than 1e-5 to each other.
    void AddQuadIndices(uint32_t first);

    // Creates the vertex array and buffers and uploads the vertices and indices.
    void Upload();
    // Deletes the GL objects; the context must be current. The vertex and index storage stays.
    void ReleaseGL();

    uint32_t vertexArray = 0;
    uint32_t vertexBuffer = 0;
    uint32_t elementBuffer = 0;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
};

// Enables the float vertex input at the location and points it at `size` floats per vertex from
// byte `offset` of the bound array buffer, `stride` bytes apart.
void SetFloatAttribute(uint32_t location, int size, int stride, std::size_t offset);

// Fills a mesh from a model file: "v" (arrays of eight numbers) and "i" (indices into "v").
// Throws on a missing key, a wrong type or an index past the vertex count.
void from_json(const nlohmann::json& json, Mesh& mesh);

} // namespace Vessin
