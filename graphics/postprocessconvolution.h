#pragma once

namespace Vessin {

// The post-processing settings. Only the two factors reach a shader ("PP_pixelate").
struct PostProcessConvolution {
    float offset = 1.0f / 300.0f;
    float kernel[9] = {1.0f / 16, 1.0f / 8,  1.0f / 16, 1.0f / 8, 1.0f / 4,
                       1.0f / 8,  1.0f / 16, 1.0f / 8,  1.0f / 16};
    float xfactor = 0.0f;
    float yfactor = 0.0f;
};

} // namespace Vessin
