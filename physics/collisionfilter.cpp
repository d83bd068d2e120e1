/*
 * Creates, matches and serializes collision filters; each constructor and JSON read ends with
 * RestoreInvariant, so the derived maskFlags and categoryIndex match the two bit sets they come
 * from.
 */
#include "physics/collisionfilter.h"

#include "physics/jsonnumber.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace Vessin {

// Category bit 0 only and all sixteen mask bits, so the default filter meets every category.
CollisionFilter::CollisionFilter() : CollisionFilter("New Filter", 0, 1, 0xffff) {}

CollisionFilter::CollisionFilter(std::string name, int32_t groupIndex, std::bitset<16> categoryBits,
                                 std::bitset<16> maskBits)
    : name(std::move(name)), groupIndex(groupIndex), categoryBits(categoryBits), maskBits(maskBits)
{
    // Set before the rebuild because RestoreInvariant keeps the old index when categoryBits is
    // empty.
    categoryIndex = 0;
    RestoreInvariant();
}

bool CollisionFilter::Allows(const CollisionFilter& other) const
{
    // Symmetric: A with category 0b10 and mask 0b01 against B with category 0b01 and mask 0b10
    // passes both halves; an empty set on either side fails.
    return (other.categoryBits & maskBits).any() && (other.maskBits & categoryBits).any();
}

void CollisionFilter::RestoreInvariant()
{
    for (std::size_t i = 0; i < 16; ++i)
        maskFlags[i] = maskBits.test(i);
    for (std::size_t i = 0; i < 16; ++i)
        if (categoryBits.test(i)) {
            categoryIndex = static_cast<int32_t>(i);
            break;
        }
}

void to_json(nlohmann::json& j, const CollisionFilter& filter)
{
    j = {{"Name", filter.name},
         {"Group Index", filter.groupIndex},
         {"Category Bits", filter.categoryBits.to_ulong()},
         {"Mask Bits", filter.maskBits.to_ulong()}};
}

void from_json(const nlohmann::json& j, CollisionFilter& filter)
{
    filter.name = j.at("Name").get<std::string>();
    // Wider values keep their low bits, like the 16-bit sets themselves.
    filter.groupIndex = static_cast<int32_t>(Physics::JsonToInteger(j.at("Group Index")));
    filter.categoryBits = static_cast<uint16_t>(Physics::JsonToInteger(j.at("Category Bits")));
    filter.maskBits = static_cast<uint16_t>(Physics::JsonToInteger(j.at("Mask Bits")));
    filter.RestoreInvariant();
}

} // namespace Vessin
