/*
 * Builds a text renderer from one font. Init renders each character code below kGlyphCount into
 * its own single-channel texture keyed by char, and creates one vertex buffer that holds a single
 * quad. RenderText rewrites that quad and draws it once per character in window pixels, with the
 * origin at the bottom left, moving the pen by each glyph's advance. RenderText does nothing until
 * Init has created the vertex array. ReleaseGL deletes the textures and buffers while the context
 * is current.
 */
#include "graphics/fontmanager.h"

#include "engine/applicationsystem.h"
#include "engine/engine.h"
#include "engine/steptimer.h"
#include "graphics/fontface.h"
#include "graphics/graphicssystem.h"
#include "platform/platform.h"

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>

#include <iostream>

namespace Vessin {

namespace {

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
    // The platform's size is used when it reports one; otherwise the application's width and
    // height are used, and both stay 0 without an engine.
    if (gEngine->mPlatform && gEngine->mPlatform->GetClientSize(width, height))
        return;
    if (gEngine->mApplicationSystem) {
        width = gEngine->mApplicationSystem->width;
        height = gEngine->mApplicationSystem->height;
    }
}

uint32_t GlyphTexture(const GlyphImage& glyph)
{
    uint32_t texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // GL_RED matches the one coverage byte per pixel. A glyph with no pixels gets a texture of its
    // size and no data.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, glyph.width, glyph.rows, 0, GL_RED, GL_UNSIGNED_BYTE,
                 glyph.pixels.empty() ? nullptr : glyph.pixels.data());
    // Clamping keeps linear filtering from blending in texels from the opposite edge of the glyph.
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
    // Undoes the shader Use at the start of Init.
    glUseProgram(0);

    // 8.
    timer.Report();
}

void FontManager::LoadGlyphs()
{
    FontFace face;
    const bool opened = face.Open(kFontPath, kPixelHeight);
    // Glyph rows are packed without padding, so under the default 4-byte row alignment a width
    // such as 7 would be read skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GlyphImage glyph;
    for (int code = 0; code < kGlyphCount; ++code) {
        // A code that fails is reported and gets no entry, and a face that failed to open fails
        // every code.
        if (!opened || !face.Render(static_cast<unsigned long>(code), glyph)) {
            std::cout << "ERROR::FREETYTPE: Failed to load Glyph" << std::endl;
            continue;
        }
        Character character;
        character.texture = GlyphTexture(glyph);
        character.size = {glyph.width, glyph.rows};
        character.bearing = {glyph.left, glyph.top};
        character.advance = glyph.advance;
        // Keyed by char so RenderText can look up each char of its string directly.
        Characters[static_cast<char>(code)] = character;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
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
        // The quad drops below the baseline by the part of the glyph under it: size.y 14 and
        // bearing.y 10, at scale 1 and y 100, put the bottom at 96 and the top at 110.
        const float ypos = y - static_cast<float>(ch.size.y - ch.bearing.y) * scale;
        const float w = static_cast<float>(ch.size.x) * scale;
        const float h = static_cast<float>(ch.size.y) * scale;
        // t is 0 at the top vertices because the glyph rows were uploaded top row first.
        const float vertices[6][4] = {
            {xpos, ypos + h, 0.0f, 0.0f}, {xpos, ypos, 0.0f, 1.0f},
            {xpos + w, ypos, 1.0f, 1.0f}, {xpos, ypos + h, 0.0f, 0.0f},
            {xpos + w, ypos, 1.0f, 1.0f}, {xpos + w, ypos + h, 1.0f, 0.0f},
        };
        glBindTexture(GL_TEXTURE_2D, ch.texture);
        glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
        // One buffer serves every glyph, so it is rewritten before each draw call.
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(vertices), vertices);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        // The advance is in 1/64 pixel, and shifting by 6 keeps whole pixels: 640 moves the pen 10
        // pixels before scaling.
        x += static_cast<float>(ch.advance >> 6) * scale;
    }

    // 3.
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace Vessin
