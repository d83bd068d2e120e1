#pragma once
#include <cstdint>

namespace Vessin {

// One off-screen render target: a colour texture, with or without a depth-stencil buffer.
struct Framebuffer {
    static constexpr int kSize = 2048;

    // Creates the target at size x size (kSize for every target that can be shown), with a
    // depth-stencil buffer when the passes drawn into it test depth or stencil; reports an
    // incomplete framebuffer and keeps it.
    void Create(int size, bool depthStencil);
    // Deletes the framebuffer, the renderbuffer and the colour texture; the context must be current.
    void Release();

    uint32_t framebuffer = 0;
    // 0 for a target without a depth-stencil buffer.
    uint32_t renderbuffer = 0;
    uint32_t texture = 0;
};

} // namespace Vessin
