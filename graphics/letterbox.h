// graphics/: where the picture lies in the window: the present shows it letterboxed, and the UI's
// mouse test maps the pointer through the same rectangle. Needs nothing.
#pragma once

namespace Vessin {

// The picture's rectangle in a window's client area, in whole pixels, counted from the bottom-left.
struct Letterbox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // The largest 16:9 band centred in a width x height client area: full height with bars left
    // and right in a wider window, full width with bars above and below in a taller one. Each
    // edge is truncated to a whole pixel.
    static Letterbox Of(int width, int height);
};

} // namespace Vessin
