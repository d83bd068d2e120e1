#pragma once
#include "graphics/iresource.h"

#include <cstdint>
#include <string>

namespace Vessin {

// One image uploaded as one GL 2D texture; owned by the texture manager.
class Texture : public IResource {
public:
    Texture(std::string key, std::string path);
    // Deletes the GL texture; the context must be current.
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Sets the GL texture's minifying filter and leaves it bound. Textures are loaded with level
    // 0 alone, so a mipmap filter first builds the mipmaps from the image.
    void SetMinFilter(int filter) const;

    int mWidth = 0;
    int mHeight = 0;
    // Components per pixel in the file (1 to 4).
    int mChannels = 0;
    std::string mPath;
    std::string mKey;
    uint32_t mTexture = 0;
    // Rows are stored bottom-up.
    bool mFlipped = false;
};

} // namespace Vessin
