// ".atlas" files: reading the records of a texture atlas into sequences.
#include "fuzz/fuzzinput.h"
#include "graphics/textureatlasmanager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Vessin::TextureAtlasManager atlases;
    atlases.LoadAtlas(Vessin::WriteFuzzInputNode(data, size));
    return 0;
}
