// graphics/: many sprites to one draw call. Needs the meshes' vertices and the sprite shaders'
// texts (Mesh, Shader); its GL calls need the context.
#pragma once
#include "graphics/vertex.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <map>
#include <vector>

namespace Vessin {

class Mesh;
class Shader;

// The sprites of a pass are added in drawing order and streamed to GL at once: each sprite's
// mesh vertices, every one carrying the sprite's model matrix, UV matrix and tint, and its
// indices. A run of consecutive sprites that share texture and shader is then drawn by one call
// through the shader's twin: the program linked from the same two texts with INSTANCED defined,
// whose vertex stage takes those values as vertex inputs instead of uniforms (the same
// arithmetic, so the same pixels). Triangles are drawn in order, so blending and the depth test
// give the pixels of one draw per sprite. A twin that still takes the UV matrix or the tint as a
// uniform joins only sprites whose values are equal; a shader without a usable twin (its model
// matrix stays a uniform, or its texts do not build with INSTANCED) draws one sprite per call.
class SpriteBatch {
public:
    // Where the twin takes a sprite's values: the model matrix at 5 to 8, the UV matrix at 9 to
    // 12 and the tint at 13; the mesh's own inputs are at 0 to 4 as in its vertex array.
    static constexpr uint32_t kModelLocation = 5;
    static constexpr uint32_t kUVMatrixLocation = 9;
    static constexpr uint32_t kTintLocation = 13;

    SpriteBatch() = default;
    ~SpriteBatch() = default;
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    // Empties the stream for a new pass.
    void Clear();
    // Appends one sprite, numbered in the order of adding; one without a mesh adds no vertices.
    void Add(const Mesh* mesh, const glm::mat4& model, const glm::mat4& uvMatrix,
             const glm::vec4& tint);
    // Sends the stream to GL: after the pass's last Add, before its first Draw.
    void Upload();

    // True when sprites a and b can be drawn in one call through the shader's twin: there is
    // one, and every per-sprite value it still takes as a uniform is equal in both.
    bool Joins(const Shader& shader, uint32_t a, uint32_t b);
    // Draws `count` sprites from `first` through the shader's twin with the camera's matrices,
    // with the texture that is bound. The twin and the stream's vertex array stay bound.
    void Draw(const Shader& shader, uint32_t first, uint32_t count, const glm::mat4& view,
              const glm::mat4& projection);
    // Deletes the twins and the stream's GL objects; the context must be current.
    void ReleaseGL();
    // The batched calls made so far.
    uint64_t DrawCount() const { return mDrawCount; }

private:
    // What a sprite gives each of its vertices.
    struct Instance {
        glm::mat4 model;
        glm::mat4 uvMatrix;
        glm::vec4 tint;
    };
    struct StreamVertex {
        Vertex vertex;
        Instance instance;
    };
    // The instanced form of a program and the uniforms it still takes; program 0 when there is
    // none.
    struct Twin {
        uint32_t program = 0;
        int32_t view = -1;
        int32_t projection = -1;
        int32_t uvMatrix = -1;
        int32_t tint = -1;
    };
    // The shader's twin, built on first use.
    const Twin& TwinOf(const Shader& shader);
    // Creates the vertex array and its two buffers, with the stream's layout.
    void CreateGL();

    // Per sprite: its values and where its indices begin in the stream.
    std::vector<Instance> mInstances;
    std::vector<uint32_t> mFirstIndex;
    std::vector<StreamVertex> mVertices;
    std::vector<uint32_t> mIndices;
    std::map<const Shader*, Twin> mTwins;
    uint32_t mVertexArray = 0;
    uint32_t mVertexBuffer = 0;
    uint32_t mIndexBuffer = 0;
    // Bytes the GL buffers hold; the storage is replaced only when a pass needs more.
    std::size_t mVertexBytes = 0;
    std::size_t mIndexBytes = 0;
    uint64_t mDrawCount = 0;
};

} // namespace Vessin
