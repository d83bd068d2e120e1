/*
 * Creates and deletes one square off-screen render target: an RGBA texture of size by size pixels
 * as colour attachment 0 and, when asked for, a packed depth-stencil renderbuffer. Create leaves
 * the default framebuffer and no renderbuffer bound. Release needs the GL context current and
 * zeroes all three names, so a second Release calls no GL function.
 */
#include "graphics/framebuffer.h"

#include <GL/glew.h>

#include <iostream>

namespace Vessin {

void Framebuffer::Create(int size, bool depthStencil)
{
    glGenFramebuffers(1, &framebuffer);
    if (depthStencil) {
        glGenRenderbuffers(1, &renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        // Depth and stencil share one 24/8-bit buffer, so a single attachment serves both the
        // depth test and the stencil-based selection outline.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size, size);
    }

    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // A null data pointer only allocates storage; at 2048 x 2048 RGBA that is 16 MiB, filled later
    // by the passes that render into it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Nearest filtering keeps texels sharp when the target is sampled at another size by the
    // present and pixelate passes.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // The renderbuffer name stays zero unless depthStencil was set, so the targets made without
    // one get only the colour attachment.
    if (renderbuffer)
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT,
                                  GL_RENDERBUFFER, renderbuffer);
    if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        std::cout << "[Graphics][ERROR] Framebuffer is not complete!" << std::endl;

    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
}

void Framebuffer::Release()
{
    if (framebuffer)
        glDeleteFramebuffers(1, &framebuffer);
    if (renderbuffer)
        glDeleteRenderbuffers(1, &renderbuffer);
    if (texture)
        glDeleteTextures(1, &texture);
    framebuffer = renderbuffer = texture = 0;
}

} // namespace Vessin
