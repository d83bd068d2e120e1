#pragma once
#include "graphics/character.h"

#include <glm/vec4.hpp>

#include <map>
#include <string>

namespace Vessin {

// The one UI font: character codes 0 to 127 of "resource/font/Vessinfont.ttf" as one texture
// each, drawn as screen-space quads by RenderText.
class FontManager {
public:
    static constexpr const char* kFontPath = "resource/font/Vessinfont.ttf";
    static constexpr unsigned kPixelHeight = 48;
    // Character codes 0 up to this one, exclusive.
    static constexpr int kGlyphCount = 128;

    FontManager() = default;
    ~FontManager() = default;
    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

    // Loads the glyphs at 48 pixels and creates the quad's buffers. A missing font or glyph is
    // reported and left out; the start goes on.
    void Init();
    // Deletes the glyph textures and the buffers; the context must be current.
    void ReleaseGL();
    // Draws the text with its baseline from (x, y), in window pixels from the bottom-left. Bytes
    // without a glyph draw nothing and do not advance.
    void RenderText(const std::string& text, float x, float y, float scale,
                    const glm::vec4& colour);

    std::map<char, Character> Characters;

private:
    // Reads the font through the data-file reader and renders the glyphs into textures.
    void LoadGlyphs();

    uint32_t mVertexArray = 0;
    uint32_t mVertexBuffer = 0;
};

} // namespace Vessin
