#include "graphics/imagefile.h"

#include "engine/files/datafile.h"

#include <stb_image.h>

#include <climits>

namespace Vessin {

ImageFile::~ImageFile()
{
    if (mPixels)
        stbi_image_free(mPixels);
}

bool ImageFile::Load(const std::string& path)
{
    std::string bytes;
    std::string error;
    // Decoded from memory: the decoder never reads the file itself, so it cannot block on it.
    if (!ReadDataFile(path, bytes, error) || bytes.size() > static_cast<std::size_t>(INT_MAX))
        return false;
    stbi_set_flip_vertically_on_load(1);
    mPixels =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                              static_cast<int>(bytes.size()), &mWidth, &mHeight, &mChannels, 0);
    return mPixels != nullptr;
}

} // namespace Vessin
