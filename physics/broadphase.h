// The broad phase of the physics step: which pairs of bodies the collision tests look at.
#pragma once
#include "physics/collisionfilter.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Vessin {
namespace Physics {

// Finds the pairs of bodies whose bounds overlap (touching bounds count), that are not both
// static and whose filters let them meet. The pairs come in the order of a walk over every pair of
// the body list: by the first body's place in the list, then by the second's. The contact events
// and the solver depend on that order, so any faster search must keep it.
class BroadPhase {
public:
    // A body as the broad phase sees it; `filter` is the filter in effect.
    struct Body {
        float minX, minY, maxX, maxY;
        const CollisionFilter* filter;
        int32_t id;
        bool isStatic;
    };
    // Object ids of the two bodies, the earlier one in the list first.
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;

    // Sweeps the bodies sorted on the axis along which they spread more, so that the cost grows
    // with the bodies and their overlaps along that axis, not with every pair. Bodies with a NaN
    // bound, which the bounds test lets meet everything, are tested against every body.
    // `bAllPairs` switches to FindAllPairs.
    void FindPairs(const std::vector<Body>& bodies, Pairs& pairs);
    // Tests every pair: quadratic. Kept as the reference the sweep is checked against.
    static void FindAllPairs(const std::vector<Body>& bodies, Pairs& pairs);
    static bool MayMeet(const Body& a, const Body& b);

    bool bAllPairs = false;

    // A body's bounds along the sweep axis and across it, and its place in the body list.
    struct Entry {
        float low, high, crossLow, crossHigh;
        uint32_t index;
        // By the lower bound, then by place.
        bool operator<(const Entry& other) const;
    };

private:
    // Fills mSorted with the entries of the bodies without a NaN bound, in order; mUnsortable gets
    // the others' indices, ascending.
    void SortAlong(const std::vector<Body>& bodies, bool alongX);
    // Records the pair of list indices, the smaller first.
    void Record(uint32_t i, uint32_t j);
    // Appends the recorded pairs as object ids, ordered by the first index, then the second.
    void EmitInListOrder(const std::vector<Body>& bodies, Pairs& pairs);

    std::vector<Entry> mSorted;
    std::vector<uint32_t> mUnsortable;
    bool mAlongX = true;
    std::vector<std::pair<uint32_t, uint32_t>> mFound;
    std::vector<uint32_t> mStart;
    std::vector<uint32_t> mFill;
    std::vector<uint32_t> mPartners;
};

} // namespace Physics
} // namespace Vessin
