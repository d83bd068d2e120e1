/*
 * Stores debug vertices in CPU arrays sized once at construction and uploads the first Count of
 * them to matching GL buffers, drawing them in one call per Flush. Buffer i feeds attribute i.
 * Whether the size array is empty is fixed at construction, and every method tests it to choose
 * two buffers or three. Flush draws nothing until CreateGL has run, and ReleaseGL may be called
 * any number of times.
 */
#include "graphics/debugbatch.h"

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>

namespace Vessin {

// Each vector holds capacity elements from the start, so Push writes by index and never
// reallocates; without sizes the size array stays empty.
DebugBatch::DebugBatch(uint32_t capacity, uint32_t mode, bool sizes, bool blend)
    : mPositions(capacity), mColours(capacity), mSizes(sizes ? capacity : 0), mCapacity(capacity),
      mMode(mode), mBlend(blend)
{
}

DebugBatch::~DebugBatch()
{
    ReleaseGL();
}

void DebugBatch::CreateGL(uint32_t program)
{
    // Releasing first lets a second call replace the GL objects instead of adding to them; a
    // program of 0 leaves the location at -1, so Flush skips the matrix upload.
    ReleaseGL();
    mProgram = program;
    mProjectionLocation = program ? glGetUniformLocation(program, "projectionMatrix") : -1;
    glGenVertexArrays(1, &mVertexArray);
    glBindVertexArray(mVertexArray);
    const int buffers = mSizes.empty() ? 2 : 3;
    glGenBuffers(buffers, mBuffers);
    // Attribute i reads buffer i: positions (3 floats), colours (4), sizes (1), tightly packed.
    const GLint components[3] = {3, 4, 1};
    for (int i = 0; i < buffers; ++i) {
        glBindBuffer(GL_ARRAY_BUFFER, mBuffers[i]);
        // Each buffer is allocated at full capacity once: with 8192 vertices the positions take
        // 8192 × 3 × 4 = 98304 bytes.
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mCapacity * components[i] * sizeof(float)), nullptr,
                     GL_DYNAMIC_DRAW);
        glEnableVertexAttribArray(static_cast<GLuint>(i));
        glVertexAttribPointer(static_cast<GLuint>(i), components[i], GL_FLOAT, GL_FALSE, 0,
                              nullptr);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

void DebugBatch::ReleaseGL()
{
    // The vertex array guards the deletes, so the destructor makes no GL call on a batch that
    // never had GL objects or already released them.
    if (!mVertexArray)
        return;
    glDeleteBuffers(mSizes.empty() ? 2 : 3, mBuffers);
    glDeleteVertexArrays(1, &mVertexArray);
    mVertexArray = 0;
    mBuffers[0] = mBuffers[1] = mBuffers[2] = 0;
    mProgram = 0;
}

void DebugBatch::Push(const glm::vec3& position, const glm::vec4& colour, float size)
{
    mPositions[mCount] = position;
    mColours[mCount] = colour;
    if (!mSizes.empty())
        mSizes[mCount] = size;
    ++mCount;
}

void DebugBatch::Flush(const glm::mat4& projectionView)
{
    if (mCount == 0)
        return;
    // The vertices are dropped even without GL objects, so Full does not stay true.
    if (!HasGL()) {
        mCount = 0;
        return;
    }
    // 1. The program and the camera.
    glUseProgram(mProgram);
    if (mProjectionLocation >= 0)
        glUniformMatrix4fv(mProjectionLocation, 1, GL_FALSE, glm::value_ptr(projectionView));

    // 2. The first count entries into the start of each buffer.
    glBindVertexArray(mVertexArray);
    const void* data[3] = {mPositions.data(), mColours.data(), mSizes.data()};
    const std::size_t bytes[3] = {sizeof(glm::vec3), sizeof(glm::vec4), sizeof(float)};
    const int buffers = mSizes.empty() ? 2 : 3;
    for (int i = 0; i < buffers; ++i) {
        glBindBuffer(GL_ARRAY_BUFFER, mBuffers[i]);
        // Only the stored entries are uploaded, starting at offset 0: ten points send 120, 160 and
        // 40 bytes.
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(mCount * bytes[i]), data[i]);
    }

    // 3. One draw call.
    const bool points = mMode == GL_POINTS;
    if (mBlend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    // This lets the vertex shader set each point's size from attribute 2. Both it and blending are
    // turned off after the draw, so later passes find the state as it was.
    if (points)
        glEnable(GL_PROGRAM_POINT_SIZE);
    glDrawArrays(mMode, 0, static_cast<GLsizei>(mCount));
    if (mBlend)
        glDisable(GL_BLEND);
    if (points)
        glDisable(GL_PROGRAM_POINT_SIZE);

    // 4.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    mCount = 0;
}

} // namespace Vessin
