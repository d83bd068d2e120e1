// Glyphs of the UI font: rendered packed for the texture upload, and refused when a face scales
// them far beyond the pixel height.
#include "tests/objects/scenetestfolder.h"

#include "graphics/fontface.h"
#include "graphics/fontmanager.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Vessin {
namespace {

const std::string kShippedFont = std::string(VESSIN_GAME_DIR) + "/" + FontManager::kFontPath;

uint32_t BigEndian(const std::string& bytes, std::size_t at, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The shipped font with its em made of 16 units instead of 2048: every glyph 128 times larger.
std::string TinyEmFont()
{
    std::string font = ReadWholeFile(kShippedFont);
    const uint32_t tables = BigEndian(font, 4, 2);
    for (uint32_t i = 0; i < tables; ++i) {
        const std::size_t entry = 12 + 16 * i;
        if (font.compare(entry, 4, "head") == 0) {
            const std::size_t unitsPerEm = BigEndian(font, entry + 8, 4) + 18;
            font[unitsPerEm] = 0;
            font[unitsPerEm + 1] = 16;
        }
    }
    return font;
}

TEST(FontFaceTest, GlyphsArePackedAndThoseFarBeyondThePixelHeightAreRefused)
{
    SceneTestFolder folder;
    folder.Write("tiny.ttf", TinyEmFont());
    const unsigned maxSide = FontFace::kMaxGlyphSideInHeights * FontManager::kPixelHeight;

    FontFace shipped;
    folder.Write(FontManager::kFontPath, ReadWholeFile(kShippedFont));
    ASSERT_TRUE(shipped.Open(FontManager::kFontPath, FontManager::kPixelHeight));
    GlyphImage glyph;
    ASSERT_TRUE(shipped.Render('A', glyph));
    EXPECT_GT(glyph.width, 0);
    EXPECT_LE(static_cast<unsigned>(glyph.rows), maxSide);
    EXPECT_EQ(glyph.pixels.size(), static_cast<std::size_t>(glyph.width * glyph.rows));
    ASSERT_TRUE(shipped.Render(' ', glyph));
    EXPECT_TRUE(glyph.pixels.empty());
    EXPECT_GT(glyph.advance, 0u);

    FontFace tiny;
    ASSERT_TRUE(tiny.Open((folder.Path() / "tiny.ttf").string(), FontManager::kPixelHeight));
    EXPECT_FALSE(tiny.Render('A', glyph));
    EXPECT_FALSE(tiny.Render(0, glyph));
}

} // namespace
} // namespace Vessin
