/*
 * Wraps one GL texture: the constructor only records key and path, SetMinFilter changes sampling,
 * and the destructor frees the GL name.
 */
#include "graphics/texture.h"

#include <GL/glew.h>

namespace Vessin {

Texture::Texture(std::string key, std::string path) : mPath(std::move(path)), mKey(std::move(key))
{
}

void Texture::SetMinFilter(int filter) const
{
    glBindTexture(GL_TEXTURE_2D, mTexture);
    const bool mipmapped = filter == GL_NEAREST_MIPMAP_NEAREST ||
                           filter == GL_LINEAR_MIPMAP_NEAREST ||
                           filter == GL_NEAREST_MIPMAP_LINEAR || filter == GL_LINEAR_MIPMAP_LINEAR;
    // Images of one or two channels have no level 0 to build from.
    if (mipmapped && mWidth > 0 && (mChannels == 3 || mChannels == 4))
        glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
}

Texture::~Texture()
{
    if (mTexture)
        glDeleteTextures(1, &mTexture);
}

} // namespace Vessin
