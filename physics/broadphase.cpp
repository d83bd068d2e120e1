#include "physics/broadphase.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vessin {
namespace Physics {

namespace {

bool HasNaN(const BroadPhase::Body& body)
{
    return std::isnan(body.minX) || std::isnan(body.minY) || std::isnan(body.maxX) ||
           std::isnan(body.maxY);
}

// Whether the bodies spread more along x than along y, by the variance of their finite centres.
bool SpreadsAlongX(const std::vector<BroadPhase::Body>& bodies)
{
    double count = 0, sumX = 0, sumY = 0, squaresX = 0, squaresY = 0;
    for (const BroadPhase::Body& body : bodies) {
        const double x = 0.5 * (double(body.minX) + body.maxX);
        const double y = 0.5 * (double(body.minY) + body.maxY);
        if (!std::isfinite(x) || !std::isfinite(y))
            continue;
        count += 1;
        sumX += x;
        sumY += y;
        squaresX += x * x;
        squaresY += y * y;
    }
    // Both variances times the count squared.
    return count * squaresX - sumX * sumX >= count * squaresY - sumY * sumY;
}

// Sorts the entries, but gives up, returning false, after that many moves.
bool InsertionSort(std::vector<BroadPhase::Entry>& entries, std::size_t budget)
{
    for (std::size_t k = 1; k < entries.size(); ++k) {
        const BroadPhase::Entry entry = entries[k];
        std::size_t m = k;
        for (; m > 0 && entry < entries[m - 1]; --m) {
            if (budget-- == 0)
                return false;
            entries[m] = entries[m - 1];
        }
        entries[m] = entry;
    }
    return true;
}

} // namespace

bool BroadPhase::Entry::operator<(const Entry& other) const
{
    return low < other.low || (low == other.low && index < other.index);
}

bool BroadPhase::MayMeet(const Body& a, const Body& b)
{
    // Every test is pure, so the most selective one, the bounds, goes first.
    if (a.maxX < b.minX || a.minX > b.maxX || a.maxY < b.minY || a.minY > b.maxY)
        return false;
    return !(a.isStatic && b.isStatic) && a.filter->Allows(*b.filter);
}

void BroadPhase::FindAllPairs(const std::vector<Body>& bodies, Pairs& pairs)
{
    for (std::size_t i = 0; i < bodies.size(); ++i)
        for (std::size_t j = i + 1; j < bodies.size(); ++j)
            if (MayMeet(bodies[i], bodies[j]))
                pairs.emplace_back(bodies[i].id, bodies[j].id);
}

void BroadPhase::FindPairs(const std::vector<Body>& bodies, Pairs& pairs)
{
    if (bAllPairs) {
        FindAllPairs(bodies, pairs);
        return;
    }
    mFound.clear();
    const bool alongX = SpreadsAlongX(bodies);
    SortAlong(bodies, alongX);
    // A body meets only bodies whose lower bound lies between its own bounds on the axis; each
    // pair is found once, from the body that sorts first.
    // The bounds on the other axis sit in the sorted entries, so that most bodies that cannot
    // meet are passed over without a look at the body list.
    const std::size_t count = mSorted.size();
    for (std::size_t k = 0; k < count; ++k) {
        const Entry& a = mSorted[k];
        for (std::size_t m = k + 1; m < count && mSorted[m].low <= a.high; ++m) {
            const Entry& b = mSorted[m];
            if (a.crossHigh < b.crossLow || a.crossLow > b.crossHigh)
                continue;
            if (MayMeet(bodies[a.index], bodies[b.index]))
                Record(a.index, b.index);
        }
    }
    // A NaN bound fails every comparison of the bounds test, which then finds an overlap.
    for (std::size_t k = 0; k < mUnsortable.size(); ++k) {
        const uint32_t i = mUnsortable[k];
        for (uint32_t j = 0; j < bodies.size(); ++j) {
            const bool countedBefore =
                std::binary_search(mUnsortable.begin(), mUnsortable.begin() + k, j);
            if (j != i && !countedBefore && MayMeet(bodies[i], bodies[j]))
                Record(i, j);
        }
    }
    EmitInListOrder(bodies, pairs);
}

void BroadPhase::SortAlong(const std::vector<Body>& bodies, bool alongX)
{
    auto entry = [&](uint32_t i) {
        const Body& b = bodies[i];
        return alongX ? Entry{b.minX, b.maxX, b.minY, b.maxY, i}
                      : Entry{b.minY, b.maxY, b.minX, b.maxX, i};
    };
    // Bodies move little from step to step: last step's order is nearly sorted already.
    const bool coherent = alongX == mAlongX && mUnsortable.empty() &&
                          mSorted.size() == bodies.size() &&
                          std::none_of(bodies.begin(), bodies.end(), HasNaN);
    mAlongX = alongX;
    if (coherent) {
        for (Entry& e : mSorted)
            e = entry(e.index);
        if (InsertionSort(mSorted, 8 * mSorted.size()))
            return;
    }
    mUnsortable.clear();
    mSorted.clear();
    for (uint32_t i = 0; i < bodies.size(); ++i) {
        if (HasNaN(bodies[i]))
            mUnsortable.push_back(i);
        else
            mSorted.push_back(entry(i));
    }
    std::sort(mSorted.begin(), mSorted.end());
}

void BroadPhase::Record(uint32_t i, uint32_t j)
{
    mFound.emplace_back(std::min(i, j), std::max(i, j));
}

void BroadPhase::EmitInListOrder(const std::vector<Body>& bodies, Pairs& pairs)
{
    // A counting sort on the first body; the few partners of each are then sorted in place.
    mStart.assign(bodies.size() + 1, 0);
    for (const auto& [i, j] : mFound)
        ++mStart[i + 1];
    for (std::size_t i = 0; i < bodies.size(); ++i)
        mStart[i + 1] += mStart[i];
    mPartners.resize(mFound.size());
    mFill.assign(mStart.begin(), mStart.end() - 1);
    for (const auto& [i, j] : mFound)
        mPartners[mFill[i]++] = j;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const auto first = mPartners.begin() + mStart[i];
        const auto last = mPartners.begin() + mStart[i + 1];
        std::sort(first, last);
        for (auto j = first; j != last; ++j)
            pairs.emplace_back(bodies[i].id, bodies[*j].id);
    }
}

} // namespace Physics
} // namespace Vessin
