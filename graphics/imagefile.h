#pragma once
#include <string>

namespace Vessin {

// The pixels of an image file, decoded bottom row first as GL expects them; freed with the object.
class ImageFile {
public:
    ImageFile() = default;
    ~ImageFile();
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;
    // Hands the pixels over; the source is left empty.
    ImageFile(ImageFile&& other) noexcept;
    ImageFile& operator=(ImageFile&& other) noexcept;

    // Reads the file as a data file and decodes it as PNG; false (and no pixels) when it cannot
    // be read, is no PNG or cannot be decoded. Safe on any thread: the decoder's settings are the
    // calling thread's own.
    bool Load(const std::string& path);

    unsigned char* mPixels = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    int mChannels = 0;
};

} // namespace Vessin
