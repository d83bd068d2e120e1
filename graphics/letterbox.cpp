/*
 * Computes the centred 16:9 rectangle for a client area, with the bars placed by comparing width
 * and height.
 */
#include "graphics/letterbox.h"

namespace Vessin {

Letterbox Letterbox::Of(int width, int height)
{
    Letterbox box{0, 0, width, height};
    const float wide = static_cast<float>(width) * 9.0f;
    const float tall = static_cast<float>(height) * 16.0f;
    // This compares width/height with 16/9 without dividing: width*9 against height*16.
    if (wide > tall) {
        const float bandWidth = tall / 9.0f;
        box.x = static_cast<int>((static_cast<float>(width) - bandWidth) * 0.5f);
        box.width = static_cast<int>(bandWidth);
    } else if (wide < tall) {
        const float bandHeight = wide * 0.0625f;
        // For example, 1920 x 1200 gives 17280 < 19200, so the band height is 1080 and y is 60.
        box.y = static_cast<int>((static_cast<float>(height) - bandHeight) * 0.5f);
        box.height = static_cast<int>(bandHeight);
    }
    return box;
}

} // namespace Vessin
