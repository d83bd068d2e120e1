#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vessin {

// One fixed-capacity batch of debug vertices (positions, colours and, for points, sizes) drawn with
// one draw call per flush. The arrays are sized once; the GL objects exist only after CreateGL, and
// a batch without them empties itself on a flush without any GL work.
class DebugBatch {
public:
    // mode is the GL primitive; sizes adds the per-vertex size buffer at attribute 2; blend draws
    // with alpha blending on.
    DebugBatch(uint32_t capacity, uint32_t mode, bool sizes, bool blend);
    ~DebugBatch();
    DebugBatch(const DebugBatch&) = delete;
    DebugBatch& operator=(const DebugBatch&) = delete;

    // Takes the program and its "projectionMatrix"; creates the vertex array and the buffers.
    void CreateGL(uint32_t program);
    // Deletes the GL objects; the context must be current when there are any.
    void ReleaseGL();
    bool HasGL() const { return mVertexArray != 0; }

    bool Full() const { return mCount >= mCapacity; }
    // Stores one vertex; the caller flushes a full batch first.
    void Push(const glm::vec3& position, const glm::vec4& colour, float size = 0.0f);
    // Draws the stored vertices through the matrix and empties the batch.
    void Flush(const glm::mat4& projectionView);
    // Empties the batch without drawing.
    void Discard() { mCount = 0; }

    uint32_t Count() const { return mCount; }
    uint32_t Capacity() const { return mCapacity; }
    // The bytes of its arrays.
    std::size_t KeptBytes() const
    {
        return mPositions.capacity() * sizeof(glm::vec3) + mColours.capacity() * sizeof(glm::vec4) +
               mSizes.capacity() * sizeof(float);
    }
    const glm::vec3& Position(uint32_t index) const { return mPositions[index]; }
    const glm::vec4& Colour(uint32_t index) const { return mColours[index]; }

private:
    std::vector<glm::vec3> mPositions;
    std::vector<glm::vec4> mColours;
    std::vector<float> mSizes;
    uint32_t mCount = 0;
    uint32_t mCapacity;
    uint32_t mMode;
    bool mBlend;
    uint32_t mVertexArray = 0;
    uint32_t mBuffers[3] = {};
    uint32_t mProgram = 0;
    int32_t mProjectionLocation = -1;
};

} // namespace Vessin
