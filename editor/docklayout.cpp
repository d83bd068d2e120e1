#include "editor/docklayout.h"

#include "editor/editorwindow.h"

#include <cmath>

namespace Vessin {

namespace {

// The GUI places windows on whole pixels; cutting on whole pixels keeps neighbours from
// overlapping or leaving a gap.
float Share(float length, float share)
{
    return std::floor(length * share);
}

// Cuts `share` of the rectangle off one side; returns the cut part and leaves the rest in `rest`.
DockRect CutLeft(DockRect& rest, float share)
{
    DockRect cut{rest.x, rest.y, Share(rest.width, share), rest.height};
    rest.x += cut.width;
    rest.width -= cut.width;
    return cut;
}

DockRect CutRight(DockRect& rest, float share)
{
    DockRect cut{0.0f, rest.y, Share(rest.width, share), rest.height};
    rest.width -= cut.width;
    cut.x = rest.x + rest.width;
    return cut;
}

DockRect CutTop(DockRect& rest, float share)
{
    DockRect cut{rest.x, rest.y, rest.width, Share(rest.height, share)};
    rest.y += cut.height;
    rest.height -= cut.height;
    return cut;
}

DockRect CutBottom(DockRect& rest, float share)
{
    DockRect cut{rest.x, 0.0f, rest.width, Share(rest.height, share)};
    rest.height -= cut.height;
    cut.y = rest.y + rest.height;
    return cut;
}

} // namespace

DockLayout::Areas DockLayout::ComputeAreas(const DockRect& viewport)
{
    Areas areas{};
    DockRect rest = viewport;
    areas[DOCK_RIGHT] = CutRight(rest, kRightShare);
    areas[DOCK_BOTTOM] = CutBottom(rest, kBottomShare);
    areas[DOCK_LEFT] = CutLeft(rest, kLeftShare);
    areas[DOCK_TOP] = CutTop(rest, kTopShare);
    areas[DOCK_CENTRE] = rest;
    return areas;
}

DockRect DockLayout::ShareArea(const DockRect& area, int index, int count)
{
    if (count <= 1)
        return area;
    DockRect part = area;
    if (area.height >= area.width) {
        part.height = std::floor(area.height / count);
        part.y = area.y + part.height * index;
    } else {
        part.width = std::floor(area.width / count);
        part.x = area.x + part.width * index;
    }
    return part;
}

} // namespace Vessin
