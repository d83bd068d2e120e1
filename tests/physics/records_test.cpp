/*
 * Checks the small physics records: CollisionFilter construction, its JSON conversion through
 * nlohmann's get and implicit to-json, the library errors on bad input and the Allows test, then
 * Manifold, MassData and Material construction. Reading a filter must rebuild maskFlags and
 * categoryIndex from the bit fields, so most cases compare those derived fields with the stored
 * bits. No state is shared between tests.
 */
#include "physics/collisionfilter.h"
#include "physics/manifold.h"
#include "physics/massdata.h"
#include "physics/material.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace Vessin {
namespace {

using nlohmann::json;

// Takes json values rather than numbers, so cases can feed floats, booleans, strings or null into
// each field while the name stays "Mine".
json FilterJson(json group, json category, json mask)
{
    return {
        {"Name", "Mine"}, {"Group Index", group}, {"Category Bits", category}, {"Mask Bits", mask}};
}

TEST(CollisionFilter, Constructors)
{
    const CollisionFilter fresh;
    EXPECT_EQ(fresh.name, "New Filter");
    EXPECT_EQ(fresh.groupIndex, 0);
    EXPECT_EQ(fresh.categoryBits.to_ulong(), 1u);
    EXPECT_EQ(fresh.maskBits.to_ulong(), 0xffffu);
    for (bool flag : fresh.maskFlags)
        EXPECT_TRUE(flag);
    EXPECT_EQ(fresh.categoryIndex, 0);

    // Category 0x0018 has bits 3 and 4 set and gives categoryIndex 3, the lowest set bit; mask 27
    // is 0b11011, so flags 0, 1, 3 and 4 are set.
    const CollisionFilter player("Player", 2, 0x0018, 27);
    EXPECT_EQ(player.categoryIndex, 3);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(player.maskFlags[i], ((27 >> i) & 1) != 0) << i;
}

TEST(CollisionFilter, ReadingKeepsTheLowBitsAndRestoresTheMirror)
{
    // Each row is three JSON inputs and the expected fields: 65537 is 0x10001 and keeps only its
    // low 16 bits, giving 1; floats truncate toward zero (2.9 to 2, -1.5 to -1); true and false
    // read as 1 and 0; a mask of 1e30 reads as 0xffff; and an all-ones 64-bit group reads as -1.
    struct Case {
        json group, category, mask;
        int32_t groupIndex;
        unsigned long categoryBits, maskBits;
        int32_t categoryIndex;
    } cases[] = {
        {0, 65537, 3, 0, 1, 3, 0},
        {3, 0x0018, 0xffff, 3, 0x18, 0xffff, 3},
        {1, 0, 0, 1, 0, 0, 0}, // no category bit: the index keeps its value
        {2.9, 4.7, true, 2, 4, 1, 2},
        {-1.5, false, 1e30, -1, 0, 0xffff, 0},
        {json::number_unsigned_t(0xffffffffffffffffull), 2, 2, -1, 2, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category.dump() + " " + c.mask.dump());
        const CollisionFilter filter =
            FilterJson(c.group, c.category, c.mask).get<CollisionFilter>();
        EXPECT_EQ(filter.name, "Mine");
        EXPECT_EQ(filter.groupIndex, c.groupIndex);
        EXPECT_EQ(filter.categoryBits.to_ulong(), c.categoryBits);
        EXPECT_EQ(filter.maskBits.to_ulong(), c.maskBits);
        EXPECT_EQ(filter.categoryIndex, c.categoryIndex);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(filter.maskFlags[i], ((c.maskBits >> i) & 1) != 0) << i;
    }
}

TEST(CollisionFilter, WrittenSortedAndReadBackExactly)
{
    const CollisionFilter filter("Enemy", 4, 8, 15);
    const json j = filter;
    // Keys come out alphabetically because nlohmann::json's default object keeps them sorted, and
    // the bit fields are written as plain integers.
    EXPECT_EQ(j.dump(), R"({"Category Bits":8,"Group Index":4,"Mask Bits":15,"Name":"Enemy"})");
    const CollisionFilter back = j.get<CollisionFilter>();
    EXPECT_EQ(back.name, "Enemy");
    EXPECT_EQ(back.groupIndex, 4);
    EXPECT_EQ(back.categoryBits, filter.categoryBits);
    EXPECT_EQ(back.maskBits, filter.maskBits);
    EXPECT_EQ(back.maskFlags, filter.maskFlags);
    EXPECT_EQ(back.categoryIndex, 3);
}

TEST(CollisionFilter, BadJsonRaisesTheLibraryErrors)
{
    struct Case {
        json data;
        std::string text;
    } cases[] = {
        {{{"Group Index", 0}, {"Category Bits", 1}, {"Mask Bits", 1}}, "key 'Name' not found"},
        {{{"Name", 5}, {"Group Index", 0}, {"Category Bits", 1}, {"Mask Bits", 1}},
         "type must be string, but is number"},
        {FilterJson("1", 1, 1), "type must be number, but is string"},
        {FilterJson(0, 1, nullptr), "type must be number, but is null"},
        {{{"Name", "x"}, {"Group Index", 0}, {"Category Bits", 1}}, "key 'Mask Bits' not found"},
    };
    // Every case must throw a json::exception whose message contains the expected text;
    // ADD_FAILURE marks a case that reads without error.
    for (const Case& c : cases) {
        try {
            c.data.get<CollisionFilter>();
            ADD_FAILURE() << c.data.dump();
        } catch (const json::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
        }
    }
}

TEST(CollisionFilter, AllowsOnlyWhenEachCategoryIsInTheOthersMask)
{
    const CollisionFilter first("First", 0, 0b00010, 0b11011);
    const CollisionFilter second("Second", 0, 0b00100, 0b11101);
    const CollisionFilter everything("All", 0, 1, 0xffff);
    EXPECT_FALSE(first.Allows(second));
    EXPECT_FALSE(second.Allows(first));
    EXPECT_TRUE(everything.Allows(first));
    EXPECT_TRUE(second.Allows(everything));
    // OneWay's category bit 1 is in first's mask 0b11011, but first's category bit 1 is not in
    // oneWay's mask 0b00100, so one direction alone does not allow the pair.
    const CollisionFilter oneWay("OneWay", 0, 0b00010, 0b00100);
    EXPECT_FALSE(oneWay.Allows(first)) << "second's category is in the mask, not the reverse";
}

TEST(Manifold, OtherObjectAndDeepCopy)
{
    Collision::Manifold m(4, 9);
    EXPECT_EQ(m.GetOtherObjectID(4), 9);
    EXPECT_EQ(m.GetOtherObjectID(9), 4);
    // Any id other than the first, here 7 which belongs to neither, yields the first id.
    EXPECT_EQ(m.GetOtherObjectID(7), 4);
    EXPECT_EQ(m.penetration, 0.0f);
    EXPECT_EQ(m.normal2, Math::Vector2D());
    m.contactPoints.emplace_back(1.0f, 2.0f);
    // The copy has its own contact points, so changing m afterwards leaves the copy's x at 1.
    Collision::Manifold copy = m;
    m.contactPoints[0].x = 5.0f;
    ASSERT_EQ(copy.contactPoints.size(), 1u);
    EXPECT_EQ(copy.contactPoints[0].x, 1.0f);
}

TEST(MassData, FromInversesAndDefaults)
{
    const Physics::MassData fresh;
    EXPECT_EQ(fresh.mass, 1.0f);
    EXPECT_EQ(fresh.inv_inertia, 1.0f);
    // The two-argument form takes inverse mass and inverse inertia and inverts them: 0.5 gives
    // mass 2, 4 gives 0.25, and an inverse of 0 gives 0 rather than an infinite value.
    const Physics::MassData half(0.5f, 0.0f);
    EXPECT_EQ(half.mass, 2.0f);
    EXPECT_EQ(half.inertia, 0.0f);
    EXPECT_EQ(half.inv_mass, 0.5f);
    EXPECT_EQ(half.inv_inertia, 0.0f);
    const Physics::MassData quarter(4.0f, 0.25f);
    EXPECT_EQ(quarter.mass, 0.25f);
    EXPECT_EQ(quarter.inertia, 4.0f);

    const Physics::Material material(0.2f, 3.0f, 0.4f, 0.3f);
    EXPECT_EQ(material.restitution, 0.2f);
    EXPECT_EQ(material.density, 3.0f);
    EXPECT_EQ(material.static_friction, 0.4f);
    EXPECT_EQ(material.dynamic_friction, 0.3f);
    const Physics::Material fallback;
    EXPECT_EQ(fallback.restitution, 1.0f);
    EXPECT_EQ(fallback.density, 1.0f);
    EXPECT_EQ(fallback.static_friction, 0.0f);
}

} // namespace
} // namespace Vessin
