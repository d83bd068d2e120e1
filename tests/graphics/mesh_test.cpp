/*
 * Checks the built-in meshes and the JSON model reader. MakeQuad and MakeCube fill fixed vertex
 * and index lists. AddQuadIndices adds the two triangles of a four-vertex quad but leaves out
 * degenerate ones. from_json reads a model's "v" and "i" arrays into vertices and indices or
 * throws on malformed input.
 */
#include "graphics/mesh.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <glm/geometric.hpp>

namespace Vessin {
namespace {

TEST(MeshTest, QuadIsTheUnitSquareInTwoTriangles)
{
    Mesh quad;
    quad.MakeQuad();
    ASSERT_EQ(quad.vertices.size(), 4u);
    // Corners sit at ±0.5 in the z = 0 plane: vertex 0 top-left, vertex 3 bottom-right.
    EXPECT_EQ(quad.vertices[0].position, glm::vec3(-0.5f, 0.5f, 0.0f));
    EXPECT_EQ(quad.vertices[3].position, glm::vec3(0.5f, -0.5f, 0.0f));
    EXPECT_EQ(quad.vertices[1].texCoord, glm::vec2(1.0f, 1.0f));
    EXPECT_EQ(quad.vertices[2].texCoord, glm::vec2(0.0f, 0.0f));
    for (const Vertex& vertex : quad.vertices) {
        EXPECT_EQ(vertex.normal, glm::vec3(0.0f, 0.0f, 1.0f));
        EXPECT_EQ(vertex.color, glm::vec4(1.0f));
    }
    // Two triangles, (0, 2, 1) and (1, 2, 3), sharing the edge between vertices 1 and 2.
    EXPECT_EQ(quad.indices, (std::vector<uint32_t>{0, 2, 1, 1, 2, 3}));
}

TEST(MeshTest, CubeHasSixOutwardFacesWithinTheUnitBox)
{
    Mesh cube;
    cube.MakeCube();
    ASSERT_EQ(cube.vertices.size(), 24u);
    ASSERT_EQ(cube.indices.size(), 36u);
    // Normals in face order: face f owns vertices 4f to 4f + 3.
    const glm::vec3 normals[6] = {{0, 0, 1},  {0, 0, -1}, {1, 0, 0},
                                  {-1, 0, 0}, {0, 1, 0},  {0, -1, 0}};
    for (size_t face = 0; face < 6; ++face)
        for (size_t corner = 0; corner < 4; ++corner) {
            const Vertex& vertex = cube.vertices[face * 4 + corner];
            EXPECT_LT(glm::distance(vertex.normal, normals[face]), 1e-5f) << "face " << face;
            // Every corner lies on its face's plane, on the box's surface.
            EXPECT_NEAR(glm::dot(vertex.position, normals[face]), 0.5f, 1e-5f) << "face " << face;
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(std::abs(vertex.position[axis]), 0.5f, 1e-5f);
        }
    // Each face has six indices, so index i belongs to face i / 6 and must point into that face's
    // four vertices; for example index 13 is in face 2 and must be one of vertices 8 to 11.
    for (size_t i = 0; i < cube.indices.size(); ++i)
        EXPECT_EQ(cube.indices[i] / 4, i / 6) << "each face indexes its own four vertices";
}

TEST(MeshTest, DegenerateTrianglesAreLeftOut)
{
    struct Case {
        const char* name;
        glm::vec3 corners[4];
        std::vector<uint32_t> indices;
    };
    // AddQuadIndices(0) builds (0, 2, 1) and (1, 2, 3) and drops a triangle whose corners nearly
    // coincide. Case one: corners 1 and 2 are 0.000001 apart, and both triangles contain both, so
    // none is kept. Case two: corners 0 and 1 are 0.000009 apart, so only the first is dropped.
    // Case three: corners 2 and 3 are 0.00002 apart, and both triangles are still kept.
    const Case cases[] = {
        {"corners 1 and 2 together",
         {{-0.5f, 0.5f, 0}, {0.0f, 0.0f, 0}, {0.0f, 0.000001f, 0}, {0.5f, -0.5f, 0}},
         {}},
        {"corners 0 and 1 together",
         {{0.5f, 0.5f, 0}, {0.5f, 0.500009f, 0}, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}},
         {1, 2, 3}},
        {"corners just apart",
         {{-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}, {-0.5f, -0.49998f, 0}},
         {0, 2, 1, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        Mesh mesh;
        for (const glm::vec3& corner : c.corners)
            mesh.vertices.push_back({corner});
        mesh.AddQuadIndices(0);
        EXPECT_EQ(mesh.indices, c.indices) << c.name;
    }
}

TEST(MeshTest, ModelFileFillsVerticesAndIndices)
{
    // Each row is eight numbers: position, then normal, then texture coordinate. Row 2 thus gives
    // position (0, 1, 0.5) and row 1 gives texture coordinate (1, 0). Colour is not in the file
    // and stays white.
    const nlohmann::json model = nlohmann::json::parse(R"({
        "v": [[0, 0, 0, 0, 0, 1, 0, 0], [1, 0, 0, 0, 0, 1, 1, 0], [0, 1, 0.5, 0, 0, 1, 0, 1]],
        "i": [0, 1, 2]})");
    Mesh mesh;
    from_json(model, mesh);
    ASSERT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.vertices[2].position, glm::vec3(0.0f, 1.0f, 0.5f));
    EXPECT_EQ(mesh.vertices[1].texCoord, glm::vec2(1.0f, 0.0f));
    EXPECT_EQ(mesh.vertices[0].normal, glm::vec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(mesh.vertices[0].color, glm::vec4(1.0f));
    EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 1, 2}));
}

TEST(MeshTest, BadModelFilesThrow)
{
    // Every document must throw: a missing or non-array key, a row of other than eight numbers, a
    // non-number, or an index that is negative or past the last vertex.
    const char* const cases[] = {
        R"({"v": [[0, 0, 0, 0, 0, 1, 0, 0]]})", // no "i"
        R"({"i": [0]})", // no "v"
        R"({"v": 3, "i": []})", // "v" not an array
        R"({"v": [[0, 0, 0, 0, 0, 1, 0]], "i": [0]})", // seven numbers
        R"({"v": [[0, 0, 0, 0, 0, 1, 0, 0, 9]], "i": [0]})", // nine numbers
        R"({"v": [[0, 0, 0, 0, 0, 1, 0, "x"]], "i": [0]})", // not a number
        R"({"v": [[0, 0, 0, 0, 0, 1, 0, 0]], "i": [1]})", // past the vertices
        R"({"v": [[0, 0, 0, 0, 0, 1, 0, 0]], "i": [-1]})", // negative
        R"({"v": [[0, 0, 0, 0, 0, 1, 0, 0]], "i": ["0"]})", // not a number
        R"({"v": [[0, 0, 0, 0, 0, 1, 0, 0]], "i": 0})", // not an array
    };
    for (const char* text : cases) {
        Mesh mesh;
        EXPECT_ANY_THROW(from_json(nlohmann::json::parse(text), mesh)) << text;
    }
}

} // namespace
} // namespace Vessin
