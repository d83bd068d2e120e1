/*
 * Recycles contact-point vectors last in, first out: Keep stores a cleared list and Take returns
 * the most recently kept one.
 */
#include "physics/contactpointpool.h"

#include <utility>

namespace Vessin {
namespace Physics {

std::vector<Math::Vector2D> ContactPointPool::Take()
{
    if (mLists.empty())
        return {};
    std::vector<Math::Vector2D> points = std::move(mLists.back());
    mLists.pop_back();
    return points;
}

void ContactPointPool::Keep(std::vector<Math::Vector2D>& points)
{
    points.clear();
    mLists.push_back(std::move(points));
}

} // namespace Physics
} // namespace Vessin
