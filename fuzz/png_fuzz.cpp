// PNG textures: reading the file and decoding it as the texture manager does (the GL upload
// is not reached here).
#include "fuzz/fuzzinput.h"
#include "graphics/imagefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Vessin::ImageFile image;
    image.Load(Vessin::WriteFuzzInput(data, size));
    return 0;
}
