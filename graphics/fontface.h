#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace Vessin {

// One rendered glyph: 8-bit coverage, rows top first and packed without padding.
struct GlyphImage {
    int width = 0;
    int rows = 0;
    // From the pen: left, and up from the baseline to the top row.
    int left = 0;
    int top = 0;
    // In 1/64 pixel.
    uint32_t advance = 0;
    std::vector<unsigned char> pixels;
};

// A font file opened with FreeType at one pixel height; its glyphs are rendered one at a time.
class FontFace {
public:
    static constexpr unsigned kMaxGlyphSideInHeights = 8;

    FontFace() = default;
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Starts FreeType, reads the file as a data file and opens its first face at the pixel
    // height, printing how each step went. False when the face cannot be opened.
    bool Open(const std::string& path, unsigned pixelHeight);
    // Renders one character code; false when the face lacks it, renders it in a form other than
    // 8-bit coverage, or makes it wider or taller than kMaxGlyphSideInHeights pixel heights.
    bool Render(unsigned long code, GlyphImage& glyph) const;

private:
    // FreeType reads the face from these bytes for as long as it lives.
    std::string mBytes;
    FT_LibraryRec_* mLibrary = nullptr;
    FT_FaceRec_* mFace = nullptr;
    unsigned mMaxGlyphSide = 0;
};

} // namespace Vessin
