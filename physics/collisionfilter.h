#pragma once
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

namespace Vessin {

// Which pairs of bodies may meet: a body belongs to the categories of `categoryBits` and meets
// the categories of `maskBits`. A group index of 1 to 15 selects the physics system's preset of
// that index in place of this filter. `maskFlags` mirrors `maskBits` and `categoryIndex` is the
// lowest category bit after every constructor, read and copy.
class CollisionFilter {
public:
    CollisionFilter();
    CollisionFilter(std::string name, int32_t groupIndex, std::bitset<16> categoryBits,
                    std::bitset<16> maskBits);

    // Both filters' categories must lie in the other's mask.
    bool Allows(const CollisionFilter& other) const;
    // Sets `maskFlags` from `maskBits` and `categoryIndex` from `categoryBits`; the index stays
    // when no category bit is set.
    void RestoreInvariant();

    std::string name;
    int32_t groupIndex = 0;
    std::bitset<16> categoryBits;
    std::bitset<16> maskBits;
    std::array<bool, 16> maskFlags{};
    int32_t categoryIndex = 0;
};

// {"Category Bits", "Group Index", "Mask Bits", "Name"}. Reading raises the JSON library's errors
// for a missing key or a value of the wrong type; the load site handles them.
void to_json(nlohmann::json& j, const CollisionFilter& filter);
void from_json(const nlohmann::json& j, CollisionFilter& filter);

} // namespace Vessin
