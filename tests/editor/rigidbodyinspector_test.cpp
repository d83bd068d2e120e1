/*
 * Tests the rigidbody inspector panel by driving it with the fixture's simulated mouse and frames,
 * then checking the component's fields, the edited flag and the command history. SetUp adds the
 * component to the fixture's object and makes it the panel that each frame draws. Most tests make
 * one edit and expect exactly one undo step that puts back every field the edit changed. Widgets
 * low in the panel can only be found after ScrollToBottom, and combos are driven by Choose, which
 * clicks the item in the combo's popup list.
 */
#include "inspectorfixture.h"

#include "physics/rigidbodycomponent.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <nlohmann/json.hpp>

namespace Vessin {
namespace {

// First id scope of every widget in the panel, passed to ItemId before the widget's label.
constexpr const char* kPanel = "Rigidbody 2D";

class RigidbodyInspectorTest : public ComponentInspectorTest {
protected:
    void SetUp() override
    {
        ComponentInspectorTest::SetUp();
        // The typed pointer is kept for field checks, while panel is the pointer the fixture
        // draws.
        body = Owner().AddComponent<RigidbodyComponent>();
        panel = body;
    }

    // The panel is taller than the window: scrolls it to its end, once its height is known.
    void ScrollToBottom()
    {
        // ScrollMax only holds the content height after frames have laid the panel out, and the
        // last frame draws at the new offset so Find sees the lower widgets.
        Frame();
        Frame();
        ImGuiWindow* window = ImGui::FindWindowByName(kWindow);
        ImGui::SetScrollY(window, window->ScrollMax.y);
        Frame();
    }

    // Opens the combo and chooses its item of that index and text.
    void Choose(const char* combo, int index, const char* item)
    {
        Click(Find(ItemId({kPanel, combo})));
        // The combo's list is a window of its own, each item under the id of its index.
        const ImGuiID list = ImHashData(&index, sizeof(index), ImHashStr("##Combo_00", 0, 0));
        // The item's id is its text hashed with the index id as seed, so both the index and the
        // text must match what the panel draws.
        Click(Find(ImHashStr(item, 0, list)));
    }

    RigidbodyComponent* body = nullptr;
};

TEST_F(RigidbodyInspectorTest, ADragOfTheMassIsOneUndoStep)
{
    DragRight(ItemId({kPanel, "Mass"}));
    EXPECT_TRUE(edited);
    // Mass starts at 1, and a 50-pixel drag at speed 1 gives 1 + 50 = 51, while inv_mass stays 1
    // because the drag does not recompute it.
    EXPECT_FLOAT_EQ(body->mMassData.mass, 51.0f) << "speed 1 over 50 pixels";
    EXPECT_EQ(body->mMassData.inv_mass, 1.0f);
    ASSERT_EQ(Commands().UndoCount(), 1u);
    Commands().Undo();
    EXPECT_EQ(body->mMassData.mass, 1.0f);
}

TEST_F(RigidbodyInspectorTest, RecalculatingTheMassOfAStaticBodyIsUndone)
{
    body->mBodyType = Physics::STATIC;
    body->mMassData = Physics::MassData(2.0f, 3.0f, 0.5f, 0.25f);
    // For a static body the recalculation zeroes the mass and inverse inertia; undo must restore
    // all four MassData fields, so the command records the whole struct.
    Click(Find(ItemId({kPanel, "Recalculate Mass (using Density from ^)"})));
    EXPECT_TRUE(edited);
    EXPECT_EQ(body->mMassData.mass, 0.0f);
    EXPECT_EQ(body->mMassData.inv_inertia, 0.0f);
    ASSERT_EQ(Commands().UndoCount(), 1u);
    Commands().Undo();
    EXPECT_EQ(body->mMassData.mass, 2.0f);
    EXPECT_EQ(body->mMassData.inertia, 3.0f);
    EXPECT_EQ(body->mMassData.inv_mass, 0.5f);
    EXPECT_EQ(body->mMassData.inv_inertia, 0.25f);
}

TEST_F(RigidbodyInspectorTest, ScalingTheColliderToTheTransformIsOneUndoStep)
{
    struct Case {
        Physics::Collider collider;
        glm::vec3 scaled;
    };
    const Case cases[] = {
        {Physics::AABB, {2.0f, 3.0f, 1.0f}},
        {Physics::OBB, {2.0f, 3.0f, 1.0f}},
        {Physics::CIRCLE, {1.0f, 1.0f, 2.0f}},
    };
    // With scale (2, 3, 1) both box colliders take width 2 and height 3 with radius 1, and the
    // circle takes radius 2 with width and height left at 1.
    Owner().GetComponent<TransformComponent>()->scale = {2.0f, 3.0f, 1.0f};
    // The scaling button is below the window's first view.
    ScrollToBottom();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collider);
        body->mCollider = c.collider;
        Click(Find(ItemId({kPanel, "Scale Colliders to TransformComponent"})));
        EXPECT_EQ(glm::vec3(body->width_scale, body->height_scale, body->radius_scale), c.scaled)
            << "width, height, radius";
        ASSERT_EQ(Commands().UndoCount(), 1u);
        Commands().Undo();
        EXPECT_EQ(glm::vec3(body->width_scale, body->height_scale, body->radius_scale),
                  glm::vec3(1.0f));
        // Drops the undone step, so each case starts from an empty history and its count of one
        // undo step covers that case alone.
        Commands().mDefaultHistory.Clear();
    }
}

TEST_F(RigidbodyInspectorTest, ACategoryChangeIsOneUndoStepOfIndexBitsAndGroup)
{
    ScrollToBottom();
    // Index 3 gives category bits 1 << 3 = 8, and the Enemy preset sets group 4; undo and redo
    // move all three values together, from the defaults 0, 1 and 1.
    Choose("Category", 3, "Enemy");
    const CollisionFilter& filter = body->collisionFilter;
    EXPECT_TRUE(edited);
    EXPECT_EQ(filter.categoryIndex, 3);
    EXPECT_EQ(filter.categoryBits.to_ulong(), 8u);
    EXPECT_EQ(filter.groupIndex, 4) << "the Enemy preset";
    ASSERT_EQ(Commands().UndoCount(), 1u);

    Commands().Undo();
    EXPECT_EQ(filter.categoryIndex, 0);
    EXPECT_EQ(filter.categoryBits.to_ulong(), 1u);
    EXPECT_EQ(filter.groupIndex, 1);
    Commands().Redo();
    EXPECT_EQ(filter.categoryIndex, 3);
    EXPECT_EQ(filter.categoryBits.to_ulong(), 8u);
    EXPECT_EQ(filter.groupIndex, 4);
}

TEST_F(RigidbodyInspectorTest, AMaskBoxKeepsTheMaskBitsInStepThroughUndoAndRedo)
{
    CollisionFilter& filter = body->collisionFilter;
    // Group 0 makes the mask boxes editable, whereas the preset group 2 set below only shows them.
    filter.groupIndex = 0;
    ScrollToBottom();
    Click(Find(ItemId({kPanel, "Player"})));
    EXPECT_TRUE(edited);
    EXPECT_FALSE(filter.maskFlags[1]);
    // The Player box is mask flag 1, so clearing it clears bit 1: 0xffff minus 2 is 0xfffd.
    EXPECT_EQ(filter.maskBits.to_ulong(), 0xfffdu);
    ASSERT_EQ(Commands().UndoCount(), 1u);

    Commands().Undo();
    EXPECT_TRUE(filter.maskFlags[1]);
    EXPECT_EQ(filter.maskBits.to_ulong(), 0xffffu);
    Commands().Redo();
    EXPECT_FALSE(filter.maskFlags[1]);
    EXPECT_EQ(filter.maskBits.to_ulong(), 0xfffdu);

    // A preset's mask is shown, not edited.
    filter.groupIndex = 2;
    // Cleared so the check below sees this click alone.
    edited = false;
    Click(Find(ItemId({kPanel, "Player"})));
    EXPECT_FALSE(edited);
    EXPECT_EQ(filter.maskBits.to_ulong(), 0xfffdu);
    EXPECT_EQ(Commands().UndoCount(), 1u);
}

TEST_F(RigidbodyInspectorTest, NumbersNamingNoItemAreDrawnAndKeptUntilAChoice)
{
    nlohmann::json components;
    body->Serialize(components);
    nlohmann::json& saved = components["Rigidbody"]["Collision Filter"];
    // Category bits 1 << 10 deserialize to category index 10, which names no category, and group
    // 40 names no preset.
    saved["Category Bits"] = 1u << 10;
    saved["Group Index"] = 40;
    body->Deserialize(components["Rigidbody"]);
    // Scripts can store any number in the enumerations.
    body->mBodyType = static_cast<Physics::BodyType>(7);
    body->mCollider = static_cast<Physics::Collider>(-3);
    body->mCollisionMode = static_cast<Physics::CollisionMode>(99);
    ASSERT_EQ(body->collisionFilter.categoryIndex, 10) << "a category without a name";

    ScrollToBottom();
    // An extra frame: drawing values that match no item must neither change them nor record a
    // command.
    Frame();
    EXPECT_FALSE(edited);
    EXPECT_EQ(Commands().UndoCount(), 0u);
    EXPECT_EQ(body->collisionFilter.groupIndex, 40);
    EXPECT_EQ(body->mBodyType, 7);

    // Choosing Player at index 2 sets group 2, and undo brings back 40.
    Choose("Current Filter", 2, "Player");
    EXPECT_EQ(body->collisionFilter.groupIndex, 2);
    ASSERT_EQ(Commands().UndoCount(), 1u);
    Commands().Undo();
    EXPECT_EQ(body->collisionFilter.groupIndex, 40) << "undo brings back the stored number";
}

} // namespace
} // namespace Vessin
