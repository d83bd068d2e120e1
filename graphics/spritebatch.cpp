#include "graphics/spritebatch.h"

#include "graphics/mesh.h"
#include "graphics/shader.h"

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <string>

namespace Vessin {

namespace {

// The text with INSTANCED defined on the line after its #version line, which GLSL wants first.
std::string WithInstancedDefine(const std::string& source)
{
    const std::string define = "#define INSTANCED 1\n";
    const std::size_t version = source.find("#version");
    if (version == std::string::npos)
        return define + source;
    const std::size_t lineEnd = source.find('\n', version);
    if (lineEnd == std::string::npos)
        return source + "\n" + define;
    return source.substr(0, lineEnd + 1) + define + source.substr(lineEnd + 1);
}

// The program linked from the shader's texts with INSTANCED defined, or 0. Nothing is printed:
// the shader has already reported its own texts.
GLuint LinkTwin(const Shader& shader)
{
    if (!shader.IsLinked())
        return 0;
    const GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
    const GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
    const std::string fragmentText = WithInstancedDefine(shader.mFragmentSource);
    // As in Shader::Load: Mesa faults while linking a fragment stage that sets gl_Position.
    if (!Shader::CompileText(vertex, WithInstancedDefine(shader.mVertexSource)) ||
        !Shader::CompileText(fragment, fragmentText) || Shader::SetsPosition(fragmentText)) {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return 0;
    }
    const GLuint program = glCreateProgram();
    if (Shader::LinkStages(program, vertex, fragment))
        return program;
    glDeleteProgram(program);
    return 0;
}

// True when the twin takes the model matrix per instance (or not at all) and every input it
// reads from location 5 on is one that the batch sends there.
bool InstanceInputsFit(GLuint program)
{
    if (glGetUniformLocation(program, "model") != -1)
        return false;
    GLint count = 0;
    GLint longest = 0;
    glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &count);
    glGetProgramiv(program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &longest);
    std::string name(static_cast<std::size_t>(longest) + 1, '\0');
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(program, static_cast<GLuint>(i), longest + 1, &length, &size, &type,
                          name.data());
        const GLint location = glGetAttribLocation(program, name.c_str());
        if (location < static_cast<GLint>(SpriteBatch::kModelLocation))
            continue;
        const bool matrix = type == GL_FLOAT_MAT4 && size == 1 &&
                            (location == static_cast<GLint>(SpriteBatch::kModelLocation) ||
                             location == static_cast<GLint>(SpriteBatch::kUVMatrixLocation));
        const bool tint = type == GL_FLOAT_VEC4 && size == 1 &&
                          location == static_cast<GLint>(SpriteBatch::kTintLocation);
        if (!matrix && !tint)
            return false;
    }
    return true;
}

// Copies the bytes into the bound buffer, replacing its storage only when they do not fit.
void Fill(GLenum target, const void* data, std::size_t bytes, std::size_t& capacity)
{
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

} // namespace

void SpriteBatch::Add(const glm::mat4& model, const glm::mat4& uvMatrix, const glm::vec4& tint)
{
    mInstances.push_back({model, uvMatrix, tint});
}

void SpriteBatch::Upload()
{
    if (mInstances.empty())
        return;
    if (!mBuffer)
        glGenBuffers(1, &mBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
    Fill(GL_ARRAY_BUFFER, mInstances.data(), mInstances.size() * sizeof(Instance), mBufferBytes);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

const SpriteBatch::Twin& SpriteBatch::TwinOf(const Shader& shader)
{
    // Runs ask for the same shader sprite after sprite.
    if (&shader == mLastShader)
        return *mLastTwin;
    mLastShader = &shader;
    const auto found = mTwins.find(&shader);
    if (found != mTwins.end()) {
        mLastTwin = &found->second;
        return found->second;
    }
    Twin& twin = mTwins[&shader];
    mLastTwin = &twin;
    twin.program = LinkTwin(shader);
    if (twin.program && !InstanceInputsFit(twin.program)) {
        glDeleteProgram(twin.program);
        twin.program = 0;
    }
    if (twin.program) {
        twin.view = glGetUniformLocation(twin.program, "view");
        twin.projection = glGetUniformLocation(twin.program, "projection");
        twin.uvMatrix = glGetUniformLocation(twin.program, "uvMatrix");
        twin.tint = glGetUniformLocation(twin.program, "tintColor");
    }
    return twin;
}

bool SpriteBatch::Joins(const Shader& shader, uint32_t a, uint32_t b)
{
    const Twin& twin = TwinOf(shader);
    if (!twin.program)
        return false;
    const Instance& first = mInstances[a];
    const Instance& second = mInstances[b];
    return (twin.uvMatrix == -1 || first.uvMatrix == second.uvMatrix) &&
           (twin.tint == -1 || first.tint == second.tint);
}

void SpriteBatch::Draw(const Shader& shader, const Mesh& mesh, uint32_t first, uint32_t count,
                       const glm::mat4& view, const glm::mat4& projection)
{
    const Twin& twin = TwinOf(shader);
    const Instance& lead = mInstances[first];
    glUseProgram(twin.program);
    if (twin.view != -1)
        glUniformMatrix4fv(twin.view, 1, GL_FALSE, glm::value_ptr(view));
    if (twin.projection != -1)
        glUniformMatrix4fv(twin.projection, 1, GL_FALSE, glm::value_ptr(projection));
    // Values the twin still takes as uniforms are the same in every instance of the run.
    if (twin.uvMatrix != -1)
        glUniformMatrix4fv(twin.uvMatrix, 1, GL_FALSE, glm::value_ptr(lead.uvMatrix));
    if (twin.tint != -1)
        glUniform4fv(twin.tint, 1, glm::value_ptr(lead.tint));

    // The run's instances, one step per instance, on the mesh's own vertex array.
    glBindVertexArray(mesh.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
    const GLsizei stride = sizeof(Instance);
    const std::size_t base = sizeof(Instance) * first;
    for (GLuint c = 0; c < 4; ++c) {
        SetFloatAttribute(kModelLocation + c, 4, stride,
                          base + offsetof(Instance, model) + sizeof(glm::vec4) * c);
        SetFloatAttribute(kUVMatrixLocation + c, 4, stride,
                          base + offsetof(Instance, uvMatrix) + sizeof(glm::vec4) * c);
    }
    SetFloatAttribute(kTintLocation, 4, stride, base + offsetof(Instance, tint));
    for (GLuint location = kModelLocation; location <= kTintLocation; ++location)
        glVertexAttribDivisor(location, 1);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices.size()),
                            GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    ++mDrawCount;
    // The mesh's other programs read these locations, if at all, as unset inputs.
    for (GLuint location = kModelLocation; location <= kTintLocation; ++location)
        glDisableVertexAttribArray(location);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void SpriteBatch::ReleaseGL()
{
    for (auto& entry : mTwins)
        if (entry.second.program)
            glDeleteProgram(entry.second.program);
    mTwins.clear();
    mLastShader = nullptr;
    mLastTwin = nullptr;
    if (mBuffer)
        glDeleteBuffers(1, &mBuffer);
    mBuffer = 0;
    mBufferBytes = 0;
}

} // namespace Vessin
