#pragma once
#include <cstdint>

namespace Vessin {

// One off-screen render target: a colour texture with a depth-stencil buffer.
struct Framebuffer {
    static constexpr int kSize = 2048;

    // Creates the target at kSize x kSize; reports an incomplete framebuffer and keeps it.
    void Create();
    // Deletes the framebuffer, the renderbuffer and the colour texture; the context must be current.
    void Release();

    uint32_t framebuffer = 0;
    uint32_t renderbuffer = 0;
    uint32_t texture = 0;
};

} // namespace Vessin
