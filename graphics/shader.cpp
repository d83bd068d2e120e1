/*
 * Compiles GLSL files into GL shader objects and links them into the program that each Shader
 * creates on construction, printing progress to standard output. Load reads both files and
 * compiles them. It then refuses to link when either stage failed, or when the fragment text
 * assigns gl_Position, which a small scan finds by stripping comments and looking for an
 * assignment to that whole identifier. Only a successful link stores the paths and texts, and
 * IsLinked reads the stored path. The sprite batch reuses the static compile, scan and link steps
 * on their own.
 */
#include "graphics/shader.h"

#include "engine/assertreport.h"
#include "engine/files/datafile.h"

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iostream>
#include <utility>
#include <vector>

namespace Vessin {

const std::string ShaderDirectory = "resource/shader/";

namespace {

// The info log of a shader or a program, read through the matching pair of GL queries.
std::string InfoLog(GLuint object, PFNGLGETSHADERIVPROC getValue, PFNGLGETSHADERINFOLOGPROC getLog)
{
    GLint length = 0;
    getValue(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating NUL; the extra byte keeps the buffer terminated
    // even when GL reports 0 and writes nothing.
    std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
    getLog(object, length, nullptr, log.data());
    return log.data();
}

bool Compiled(GLuint shader)
{
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    return compiled == GL_TRUE;
}

bool IsIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

size_t SkipBlanks(const std::string& code, size_t at)
{
    while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at])))
        ++at;
    return at;
}

// The GLSL text with each comment turned into one space, so that only code is left.
std::string WithoutComments(const std::string& source)
{
    std::string code;
    code.reserve(source.size());
    size_t at = 0;
    while (at < source.size()) {
        // A line comment stops before its newline, so the newline is copied on the next pass and
        // lines stay separate.
        if (source.compare(at, 2, "//") == 0) {
            at = std::min(source.find('\n', at), source.size());
            code += ' ';
        } else if (source.compare(at, 2, "/*") == 0) {
            const size_t end = source.find("*/", at + 2);
            // An unclosed block comment runs to the end of the text.
            at = end == std::string::npos ? source.size() : end + 2;
            code += ' ';
        } else {
            code += source[at++];
        }
    }
    return code;
}

// True when an assignment operator follows, after any component selections (".xy", "[1]").
bool AssignmentFollows(const std::string& code, size_t at)
{
    // Each pass skips one selection: for "gl_Position.xy [0] +=" the loop steps past ".xy", then
    // "[0]", and then stops at "+".
    for (at = SkipBlanks(code, at); at < code.size(); at = SkipBlanks(code, at)) {
        if (code[at] == '.') {
            at = SkipBlanks(code, at + 1);
            while (at < code.size() && IsIdentifierChar(code[at]))
                ++at;
        } else if (code[at] == '[') {
            at = code.find(']', at);
            // An unclosed bracket means no assignment is found.
            if (at == std::string::npos)
                return false;
            ++at;
        } else {
            break;
        }
    }
    if (at >= code.size())
        return false;
    if (code[at] == '=')
        return code.compare(at, 2, "==") != 0;
    for (const char* op : {"+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>="})
        if (code.compare(at, std::strlen(op), op) == 0)
            return true;
    return false;
}

// True when the code assigns to the identifier itself (not one that merely contains it).
bool AssignsTo(const std::string& code, const std::string& name)
{
    // Every occurrence is checked, since the first may only be a read, as in "v = gl_Position;
    // gl_Position = v;".
    for (size_t at = code.find(name); at != std::string::npos; at = code.find(name, at + 1)) {
        const size_t end = at + name.size();
        // An identifier character on either side rejects the hit, so "my_gl_Position = v" does not
        // count.
        const bool whole = (at == 0 || !IsIdentifierChar(code[at - 1])) &&
                           (end == code.size() || !IsIdentifierChar(code[end]));
        if (whole && AssignmentFollows(code, end))
            return true;
    }
    return false;
}

// Mesa compiles a vertex shader given as the fragment stage without complaint and then faults
// while linking it, so a fragment stage whose code sets gl_Position counts as not compiled.
bool FragmentStageUsable(GLuint fragment, const std::string& text)
{
    if (!Compiled(fragment))
        return false;
    if (!Shader::SetsPosition(text))
        return true;
    std::cout << "[Graphics][Shader] Compile Error! : the fragment stage is a vertex shader"
              << std::endl;
    return false;
}

} // namespace

// glCreateProgram returns 0 on failure, and the destructor skips that value.
Shader::Shader() : mProgram(glCreateProgram()) {}

Shader::~Shader()
{
    if (mProgram)
        glDeleteProgram(mProgram);
}

void Shader::Use()
{
    if (mProgram == 0xFFFFFFFFu)
        AssertReport(AssertSites::kInvalidShaderProgram, "Invalid Shader Program ID");
    glUseProgram(mProgram);
}

bool Shader::CompileFile(uint32_t shader, const std::string& path, std::string* text)
{
    std::string source;
    std::string error;
    if (!ReadDataFile(path, source, error)) {
        std::cout << "[Graphics][Shader] Cannot open shader file : " << path << std::endl;
        return false;
    }
    // This result does not carry the compile status, so Load checks each stage again with
    // Compiled.
    if (!CompileText(shader, source)) {
        std::cout << "[Graphics][Shader] Compile Error! : "
                  << InfoLog(shader, glGetShaderiv, glGetShaderInfoLog) << std::endl;
    }
    std::cout << "[Graphics][Shader] Load Success! " << path << std::endl;
    if (text)
        *text = std::move(source);
    return true;
}

bool Shader::CompileText(uint32_t shader, const std::string& text)
{
    const char* sources[] = {text.c_str()};
    glShaderSource(shader, 1, sources, nullptr);
    glCompileShader(shader);
    return Compiled(shader);
}

bool Shader::SetsPosition(const std::string& text)
{
    // Passing c_str() builds a copy that ends at the first NUL, which is the same text GL reads
    // from the pointer that CompileText hands it.
    return AssignsTo(WithoutComments(text.c_str()), "gl_Position");
}

bool Shader::LinkStages(uint32_t program, uint32_t vertex, uint32_t fragment)
{
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // The stages are detached and deleted whether or not linking succeeded; a linked program keeps
    // its binary, and the caller must not use the stage names afterwards.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE;
}

void Shader::Load(const std::string& vertexPath, const std::string& fragmentPath)
{
    GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
    GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
    std::string vertexSource;
    std::string fragmentSource;
    // Each file is compiled even when the other fails, so both stages report their errors in one
    // run.
    CompileFile(vertex, vertexPath, &vertexSource);
    CompileFile(fragment, fragmentPath, &fragmentSource);
    // Mesa may fault while linking a stage that did not compile, so such a program stays
    // unlinked.
    if (!Compiled(vertex) || !FragmentStageUsable(fragment, fragmentSource)) {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        std::cout << "[Graphics][Shader] Shader Program Link Error! : a stage did not compile"
                  << std::endl;
        return;
    }

    // On a link failure the paths stay empty, so IsLinked stays false and ShaderManager::Find
    // serves a fallback in this program's place.
    if (!LinkStages(mProgram, vertex, fragment)) {
        std::cout << "[Graphics][Shader] Shader Program Link Error! : "
                  << InfoLog(mProgram, glGetProgramiv, glGetProgramInfoLog) << std::endl;
        return;
    }
    std::cout << "[Graphics][Shader] Shader Program Link Success! ID : " << mProgram << std::endl;
    mVertexPath = vertexPath;
    mFragmentPath = fragmentPath;
    mVertexSource = std::move(vertexSource);
    mFragmentSource = std::move(fragmentSource);
}

void Shader::SetMat4(const char* name, const glm::mat4& value) const
{
    // The location is looked up on every call; -1 means the program has no active uniform of that
    // name, which includes one the GLSL compiler dropped as unused.
    GLint location = glGetUniformLocation(mProgram, name);
    if (location != -1)
        glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}

void Shader::SetVec4(const char* name, const glm::vec4& value) const
{
    GLint location = glGetUniformLocation(mProgram, name);
    if (location != -1)
        glUniform4fv(location, 1, glm::value_ptr(value));
}

void Shader::SetFloat(const char* name, float value) const
{
    GLint location = glGetUniformLocation(mProgram, name);
    if (location != -1)
        glUniform1f(location, value);
}

} // namespace Vessin
