#include "graphics/imagefile.h"

#include "engine/files/datafile.h"

#include <stb_image.h>

#include <climits>
#include <utility>

namespace Vessin {

namespace {

const std::string kPngSignature = "\x89PNG\r\n\x1a\n";

} // namespace

ImageFile::~ImageFile()
{
    if (mPixels)
        stbi_image_free(mPixels);
}

ImageFile::ImageFile(ImageFile&& other) noexcept
{
    *this = std::move(other);
}

ImageFile& ImageFile::operator=(ImageFile&& other) noexcept
{
    if (this != &other) {
        if (mPixels)
            stbi_image_free(mPixels);
        mPixels = std::exchange(other.mPixels, nullptr);
        mWidth = std::exchange(other.mWidth, 0);
        mHeight = std::exchange(other.mHeight, 0);
        mChannels = std::exchange(other.mChannels, 0);
    }
    return *this;
}

bool ImageFile::Load(const std::string& path)
{
    std::string bytes;
    std::string error;
    // Decoded from memory: the decoder never reads the file itself, so it cannot block on it.
    if (!ReadDataFile(path, bytes, error) || bytes.size() > static_cast<std::size_t>(INT_MAX))
        return false;
    // The decoder would take any format it knows, and some of those hang on a truncated file.
    if (bytes.compare(0, kPngSignature.size(), kPngSignature) != 0)
        return false;
    // Bottom row first; set per thread, so that decoding threads never share the setting.
    stbi_set_flip_vertically_on_load_thread(1);
    mPixels =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                              static_cast<int>(bytes.size()), &mWidth, &mHeight, &mChannels, 0);
    return mPixels != nullptr;
}

} // namespace Vessin
