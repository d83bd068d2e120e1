#include "graphics/texture.h"

#include <GL/glew.h>

namespace Vessin {

Texture::Texture(std::string key, std::string path) : mPath(std::move(path)), mKey(std::move(key))
{
}

Texture::~Texture()
{
    if (mTexture)
        glDeleteTextures(1, &mTexture);
}

} // namespace Vessin
