#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>

namespace Vessin {

// The folder every shader file name is relative to.
extern const std::string ShaderDirectory;

// One GL program linked from a vertex and a fragment GLSL file.
class Shader {
public:
    // Creates the GL program; the context must be current.
    Shader();
    // Deletes the GL program; the context must be current.
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    void Use();
    // Compiles both files, links the program and, on success, records the paths. Printed as it goes.
    void Load(const std::string& vertexPath, const std::string& fragmentPath);
    // False when the file cannot be opened; a compile error is printed and still returns true.
    // The file's text goes to text when one is given.
    static bool CompileFile(uint32_t shader, const std::string& path, std::string* text = nullptr);
    // Gives the shader object the text and compiles it; true when it compiled. Prints nothing.
    static bool CompileText(uint32_t shader, const std::string& text);
    // True when the code of the text, up to its first NUL as GL reads it, assigns gl_Position:
    // only a vertex stage may. Prints nothing.
    static bool SetsPosition(const std::string& text);
    // Links the program from the two compiled stages and deletes them; true when it linked.
    // Prints nothing.
    static bool LinkStages(uint32_t program, uint32_t vertex, uint32_t fragment);
    // The paths are recorded only after a successful link.
    bool IsLinked() const { return !mVertexPath.empty(); }

    // Uniforms are set only when the program has them. The program must be current.
    void SetMat4(const char* name, const glm::mat4& value) const;
    void SetVec4(const char* name, const glm::vec4& value) const;
    void SetFloat(const char* name, float value) const;

    std::string mVertexPath;
    std::string mFragmentPath;
    // The texts the program was linked from, kept with the paths: the sprite batch builds its
    // instanced form from them.
    std::string mVertexSource;
    std::string mFragmentSource;
    uint32_t mProgram = 0;
};

} // namespace Vessin
