#pragma once
#include <array>

namespace Vessin {

// A rectangle of the screen in pixels, top-left origin; the layout cuts on whole pixels.
struct DockRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

inline bool operator==(const DockRect& a, const DockRect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Our dock layer, for a GUI library without docking: the editor's five areas are computed from the
// viewport every frame and each docked window is placed in its area, so the layout follows a
// resized or full-screen window. The centre is left to the scene image below the GUI.
class DockLayout {
public:
    // Indexed by DockLocation; entry 0 (not docked) stays empty.
    using Areas = std::array<DockRect, 6>;

    // The right column takes a quarter of the width over the full height; of the rest, the bottom
    // takes 35 % of the height; above it the left column takes 30 % of the width, and right of
    // that the top takes 30 % of the height over the centre.
    static Areas ComputeAreas(const DockRect& viewport);
    // Part `index` of `count` windows sharing an area: stacked along the area's longer side.
    static DockRect ShareArea(const DockRect& area, int index, int count);

    static constexpr float kRightShare = 0.25f;
    static constexpr float kBottomShare = 0.35f;
    static constexpr float kLeftShare = 0.3f;
    static constexpr float kTopShare = 0.3f;
};

} // namespace Vessin
