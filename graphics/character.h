#pragma once
#include <glm/vec2.hpp>

#include <cstdint>

namespace Vessin {

// One glyph of the UI font: its texture (coverage in the red channel), bitmap size, offset from
// the pen (left, and up from the baseline to the top) and advance in 1/64 pixel.
struct Character {
    uint32_t texture = 0;
    glm::ivec2 size{0, 0};
    glm::ivec2 bearing{0, 0};
    uint32_t advance = 0;
};

} // namespace Vessin
