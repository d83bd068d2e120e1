// The UI font: opening the face and rendering every glyph the font manager loads, copied as its
// texture upload reads them (the GL upload is not reached here).
#include "fuzz/fuzzinput.h"
#include "graphics/fontface.h"
#include "graphics/fontmanager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Vessin::FontFace face;
    if (!face.Open(Vessin::WriteFuzzInput(data, size), Vessin::FontManager::kPixelHeight))
        return 0;
    Vessin::GlyphImage glyph;
    for (int code = 0; code < Vessin::FontManager::kGlyphCount; ++code)
        face.Render(static_cast<unsigned long>(code), glyph);
    return 0;
}
