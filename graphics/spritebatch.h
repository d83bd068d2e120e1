// graphics/: many sprites to one draw call. Needs the meshes' vertex arrays and the sprite
// shaders' texts (Mesh, Shader); its GL calls need the context.
#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace Vessin {

class Mesh;
class Shader;

// The sprites of a pass are added in drawing order as instances (model matrix, UV matrix, tint)
// and sent to GL at once; then a run of consecutive sprites that share mesh, texture and shader
// is drawn by one instanced call through the shader's twin: the program linked from the same two
// texts with INSTANCED defined, whose vertex stage takes those values per instance instead of as
// uniforms (the same arithmetic, so the same pixels). Instances are drawn in order, so blending
// and the depth test give the pixels of one draw per sprite. A twin that still takes the UV
// matrix or the tint as a uniform joins only sprites whose values are equal; a shader without a
// usable twin (its model matrix stays a uniform, it has an instance input at a location the batch
// does not fill, or its texts do not build with INSTANCED) draws one sprite per call.
class SpriteBatch {
public:
    // Where the twin takes a sprite's values: the model matrix at 5 to 8, the UV matrix at 9 to
    // 12 and the tint at 13; the meshes use 0 to 4.
    static constexpr uint32_t kModelLocation = 5;
    static constexpr uint32_t kUVMatrixLocation = 9;
    static constexpr uint32_t kTintLocation = 13;

    SpriteBatch() = default;
    ~SpriteBatch() = default;
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    // Empties the instance list for a new pass.
    void Clear() { mInstances.clear(); }
    // Appends one sprite's instance, numbered in the order of adding.
    void Add(const glm::mat4& model, const glm::mat4& uvMatrix, const glm::vec4& tint);
    // Sends the instances to GL: after the pass's last Add, before its first Draw.
    void Upload();

    // True when sprites a and b can be drawn in one call through the shader's twin: there is
    // one, and every per-sprite value it still takes as a uniform is equal in both.
    bool Joins(const Shader& shader, uint32_t a, uint32_t b);
    // Draws `count` instances from `first` of the mesh through the shader's twin with the
    // camera's matrices, with the texture that is bound. The twin and the mesh's vertex array
    // stay bound.
    void Draw(const Shader& shader, const Mesh& mesh, uint32_t first, uint32_t count,
              const glm::mat4& view, const glm::mat4& projection);
    // Deletes the twins and the instance buffer; the context must be current.
    void ReleaseGL();
    // The batched calls made so far.
    uint64_t DrawCount() const { return mDrawCount; }

private:
    struct Instance {
        glm::mat4 model;
        glm::mat4 uvMatrix;
        glm::vec4 tint;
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

    std::vector<Instance> mInstances;
    std::map<const Shader*, Twin> mTwins;
    const Shader* mLastShader = nullptr;
    const Twin* mLastTwin = nullptr;
    uint32_t mBuffer = 0;
    // Bytes the buffer holds; its storage is replaced only when a pass needs more.
    std::size_t mBufferBytes = 0;
    uint64_t mDrawCount = 0;
};

} // namespace Vessin
