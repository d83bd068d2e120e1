#include "graphics/fontface.h"

#include "engine/files/datafile.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <iostream>

namespace Vessin {

FontFace::~FontFace()
{
    if (mFace)
        FT_Done_Face(mFace);
    if (mLibrary)
        FT_Done_FreeType(mLibrary);
}

bool FontFace::Open(const std::string& path, unsigned pixelHeight)
{
    if (FT_Init_FreeType(&mLibrary)) {
        std::cout << "ERROR::FREETYPE: Could not init FreeType Library" << std::endl;
        mLibrary = nullptr;
    } else {
        std::cout << "Graphics : Success! FT_Init_FreeType" << std::endl;
    }
    // Read like every other data file, so a folder or a pipe under the name never blocks.
    std::string error;
    if (!mLibrary || !ReadDataFile(path, mBytes, error) ||
        FT_New_Memory_Face(mLibrary, reinterpret_cast<const FT_Byte*>(mBytes.data()),
                           static_cast<FT_Long>(mBytes.size()), 0, &mFace)) {
        std::cout << "ERROR::FREETYPE: Failed to load font" << std::endl;
        mFace = nullptr;
        return false;
    }
    std::cout << "Graphics : Success! FT_New_Face" << std::endl;
    FT_Set_Pixel_Sizes(mFace, 0, pixelHeight);
    mMaxGlyphSide = kMaxGlyphSideInHeights * pixelHeight;
    return true;
}

bool FontFace::Render(unsigned long code, GlyphImage& glyph) const
{
    if (!mFace || FT_Load_Char(mFace, code, FT_LOAD_DEFAULT))
        return false;
    const FT_GlyphSlot slot = mFace->glyph;
    // A face whose glyphs dwarf their pixel height would cost a huge texture per glyph; they are
    // measured before they are rendered.
    const FT_Pos maxSide = static_cast<FT_Pos>(mMaxGlyphSide) * 64;
    if (std::abs(slot->metrics.width) > maxSide || std::abs(slot->metrics.height) > maxSide ||
        FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL))
        return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.width > mMaxGlyphSide || bitmap.rows > mMaxGlyphSide)
        return false;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.advance = static_cast<uint32_t>(slot->advance.x);
    glyph.pixels.clear();
    if (bitmap.width == 0 || bitmap.rows == 0)
        return true;
    // Bitmap fonts may give one bit per pixel, and any row may be padded or the rows stored
    // bottom up: the rows are copied by the bitmap's own pitch.
    const std::size_t stride = static_cast<std::size_t>(std::abs(bitmap.pitch));
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || !bitmap.buffer || stride < bitmap.width)
        return false;
    glyph.pixels.reserve(static_cast<std::size_t>(bitmap.width) * bitmap.rows);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const unsigned stored = bitmap.pitch >= 0 ? row : bitmap.rows - 1 - row;
        const unsigned char* from = bitmap.buffer + stored * stride;
        glyph.pixels.insert(glyph.pixels.end(), from, from + bitmap.width);
    }
    return true;
}

} // namespace Vessin
