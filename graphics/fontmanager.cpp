#include "graphics/fontmanager.h"

#include "engine/applicationsystem.h"
#include "engine/engine.h"
#include "engine/files/datafile.h"
#include "engine/steptimer.h"
#include "graphics/graphicssystem.h"
#include "platform/platform.h"

#include <GL/glew.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <glm/gtc/matrix_transform.hpp>

#include <iostream>

namespace Vessin {

namespace {

constexpr int kGlyphCount = 128;
constexpr unsigned kPixelHeight = 48;
// Six vertices of (x, y, s, t).
constexpr std::size_t kQuadBytes = 6 * 4 * sizeof(float);

Shader* TextShader()
{
    if (!gEngine || !gEngine->mGraphicsSystem)
        return nullptr;
    return gEngine->mGraphicsSystem->mShaderManager.Find("Text");
}

// The window's client size, else the application's.
void ClientSize(int& width, int& height)
{
    width = height = 0;
    if (!gEngine)
        return;
    if (gEngine->mPlatform && gEngine->mPlatform->GetClientSize(width, height))
        return;
    if (gEngine->mApplicationSystem) {
        width = gEngine->mApplicationSystem->width;
        height = gEngine->mApplicationSystem->height;
    }
}

uint32_t GlyphTexture(const FT_Bitmap& bitmap)
{
    uint32_t texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, static_cast<GLsizei>(bitmap.width),
                 static_cast<GLsizei>(bitmap.rows), 0, GL_RED, GL_UNSIGNED_BYTE, bitmap.buffer);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

} // namespace

void FontManager::Init()
{
    // 1.
    StepTimer timer("FontManager::Init() : ");
    if (Shader* shader = TextShader())
        shader->Use();

    // 2. to 6.
    LoadGlyphs();

    // 7. The quad's buffer, refilled for every glyph.
    glGenVertexArrays(1, &mVertexArray);
    glGenBuffers(1, &mVertexBuffer);
    glBindVertexArray(mVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, kQuadBytes, nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    glUseProgram(0);

    // 8.
    timer.Report();
}

void FontManager::LoadGlyphs()
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) {
        std::cout << "ERROR::FREETYPE: Could not init FreeType Library" << std::endl;
        library = nullptr;
    } else {
        std::cout << "Graphics : Success! FT_Init_FreeType" << std::endl;
    }

    // FreeType reads the face from memory for as long as it lives; the file is read like every
    // other data file, so a folder or a pipe under the name never blocks.
    std::string font;
    std::string error;
    FT_Face face = nullptr;
    if (!library || !ReadDataFile(kFontPath, font, error) ||
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(font.data()),
                           static_cast<FT_Long>(font.size()), 0, &face)) {
        std::cout << "ERROR::FREETYPE: Failed to load font" << std::endl;
        face = nullptr;
    } else {
        std::cout << "Graphics : Success! FT_New_Face" << std::endl;
    }

    if (face)
        FT_Set_Pixel_Sizes(face, 0, kPixelHeight);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int code = 0; code < kGlyphCount; ++code) {
        if (!face || FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER)) {
            std::cout << "ERROR::FREETYTPE: Failed to load Glyph" << std::endl;
            continue;
        }
        const FT_GlyphSlot glyph = face->glyph;
        Character character;
        character.texture = GlyphTexture(glyph->bitmap);
        character.size = {static_cast<int>(glyph->bitmap.width),
                          static_cast<int>(glyph->bitmap.rows)};
        character.bearing = {glyph->bitmap_left, glyph->bitmap_top};
        character.advance = static_cast<uint32_t>(glyph->advance.x);
        Characters[static_cast<char>(code)] = character;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    if (face)
        FT_Done_Face(face);
    if (library)
        FT_Done_FreeType(library);
}

void FontManager::ReleaseGL()
{
    for (auto& entry : Characters)
        if (entry.second.texture)
            glDeleteTextures(1, &entry.second.texture);
    Characters.clear();
    if (mVertexBuffer)
        glDeleteBuffers(1, &mVertexBuffer);
    if (mVertexArray)
        glDeleteVertexArrays(1, &mVertexArray);
    mVertexBuffer = mVertexArray = 0;
}

void FontManager::RenderText(const std::string& text, float x, float y, float scale,
                             const glm::vec4& colour)
{
    Shader* shader = TextShader();
    if (!shader || !mVertexArray)
        return;

    // 1. Window pixels, origin bottom-left.
    shader->Use();
    int width = 0;
    int height = 0;
    ClientSize(width, height);
    shader->SetMat4("projection", glm::ortho(0.0f, static_cast<float>(width), 0.0f,
                                             static_cast<float>(height), -1.0f, 1.0f));
    shader->SetVec4("textColor", colour);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(mVertexArray);

    // 2. One quad per glyph.
    for (const char c : text) {
        const Character& ch = Characters[c];
        const float xpos = x + static_cast<float>(ch.bearing.x) * scale;
        const float ypos = y - static_cast<float>(ch.size.y - ch.bearing.y) * scale;
        const float w = static_cast<float>(ch.size.x) * scale;
        const float h = static_cast<float>(ch.size.y) * scale;
        const float vertices[6][4] = {
            {xpos, ypos + h, 0.0f, 0.0f}, {xpos, ypos, 0.0f, 1.0f},
            {xpos + w, ypos, 1.0f, 1.0f}, {xpos, ypos + h, 0.0f, 0.0f},
            {xpos + w, ypos, 1.0f, 1.0f}, {xpos + w, ypos + h, 1.0f, 0.0f},
        };
        glBindTexture(GL_TEXTURE_2D, ch.texture);
        glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(vertices), vertices);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        x += static_cast<float>(ch.advance >> 6) * scale;
    }

    // 3.
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace Vessin
