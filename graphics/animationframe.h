#pragma once

namespace Vessin {

// One rectangle of a sprite sheet, in texture pixels: (u, v) is its corner with v counted from the
// image's top edge, w and h its size.
struct AnimationFrame {
    float u = 0.0f;
    float v = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

} // namespace Vessin
