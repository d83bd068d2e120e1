/*
 * Checks which items the inspector's add-component and remove-component popups offer for a given
 * component mask, and when the inspector draws anything at all. Each popup is a list of items, and
 * each item has a label, a test on the mask that enables it, and an action. The tests filter these
 * items with masks built from bit numbers. Drawing is measured by how far the display moves the
 * cursor of a headless window, and zero means nothing was drawn.
 */
#include "editorfixture.h"

#include "editor/displaygameobject.h"
#include "editor/editorhierarchy.h"

#include <imgui_internal.h>

#include <gtest/gtest.h>

namespace Vessin {
namespace {

using Mask = std::bitset<32>;

// Sets each listed bit; an empty list gives a mask with no bits set.
Mask With(std::initializer_list<int> bits)
{
    Mask mask;
    for (int bit : bits)
        mask.set(bit);
    return mask;
}

// The labels of the items a popup offers for the mask.
std::vector<std::string> Offered(const std::vector<DisplayGameObject::ComponentItem>& items,
                                 const Mask& mask)
{
    // Keeps the popup's order, so the expected lists below must match in order as well as content.
    std::vector<std::string> labels;
    for (const auto& item : items)
        if (item.enabled(mask))
            labels.push_back(item.label);
    return labels;
}

TEST(AddComponentPopupTest, ItemsAreOfferedByTheObjectsMask)
{
    using Labels = std::vector<std::string>;
    struct Case {
        const char* name;
        Mask mask;
        Labels offered;
    };
    // Bits 0 through 11 fill the mask. Even with all of them set, the script item stays enabled.
    const Case cases[] = {
        {"an empty object: no animation without a sprite",
         {},
         {"Sprite Renderer", "Rigidbody 2D", "Lua Script", "Camera", "UI Component",
          "UI Text Renderer", "Finite State Machine (Lua)", "AI Navigation", "Directional Light",
          "Audio Source"}},
        {"a sprite: its animation is offered",
         With({TRANSFORM, SPRITE, SCRIPT}),
         {"Rigidbody 2D", "Lua Script", "Camera", "Sprite Sheet Animation", "UI Component",
          "UI Text Renderer", "Finite State Machine (Lua)", "AI Navigation", "Directional Light",
          "Audio Source"}},
        {"everything: only another script",
         With({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}),
         {"Lua Script"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Offered(DisplayGameObject::AddComponentItems(), c.mask), c.offered);
    }
}

TEST(RemoveComponentPopupTest, ItemsAreOfferedForWhatTheObjectHas)
{
    using Labels = std::vector<std::string>;
    EXPECT_EQ(Offered(DisplayGameObject::RemoveComponentItems(), {}), Labels{});
    // The NEW_SPRITE_ANIMATION bit is offered as Sprite Animation. Both UI_TEXT and AUDIO_SOURCE
    // are set, but only the text item is offered.
    EXPECT_EQ(Offered(DisplayGameObject::RemoveComponentItems(),
                      With({TRANSFORM, SPRITE, NEW_SPRITE_ANIMATION, UI_TEXT, AUDIO_SOURCE})),
              (Labels{"Sprite", "Transform", "Sprite Animation", "UI Text"}))
        << "the light and the audio source are removed from their own panels";
}

class InspectorTest : public EditorFixture {
protected:
    // How far the display moved the cursor of a window it was drawn in.
    float DrawnHeight()
    {
        // Runs one whole headless frame, so the display lays out its widgets in a window of its
        // own.
        gui.NewFrame();
        ImGui::Begin("Probe");
        const float before = ImGui::GetCursorPosY();
        DisplayGameObject::Instance().Display();
        const float after = ImGui::GetCursorPosY();
        ImGui::End();
        gui.EndFrame();
        return after - before;
    }

    HeadlessGui gui;
};

TEST_F(InspectorTest, NothingIsDrawnWithoutALiveSelectedObject)
{
    // The second object is removed at once, which gives an id that was once valid and no longer
    // is.
    const int32_t live = MakeObject(0.0f, 0.0f);
    const int32_t removed = MakeObject(0.0f, 0.0f);
    Live().RemoveGameObject(removed);
    struct Case {
        const char* name;
        int32_t id;
    };
    const Case cases[] = {
        {"nothing selected", -1},
        {"past the pool", 1 << 20},
        {"negative", -7},
        {"a removed object", removed},
    };
    // Uses a new display rather than the shared instance, to check what it inspects before any
    // call.
    EXPECT_EQ(DisplayGameObject().mSelectedId, -1) << "a new display inspects nothing";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayGameObject::Instance().Inspect(c.id);
        EXPECT_EQ(DrawnHeight(), 0.0f);
    }
    // Selecting through the hierarchy also reaches the display, and makes this id the editor's
    // only selection.
    EditorHierarchy::Select(live, false);
    EXPECT_GT(DrawnHeight(), 0.0f);
    EXPECT_EQ(editor->selection, std::vector<int>{live});
}

TEST_F(InspectorTest, AnObjectThatTookTheInspectedObjectsSlotIsNotShown)
{
    const int32_t shown = MakeObject(0.0f, 0.0f);
    DisplayGameObject::Instance().Inspect(shown);
    ASSERT_GT(DrawnHeight(), 0.0f);
    Live().RemoveGameObject(shown);
    // Aging the freed ids kReuseAge plus one times lets the removed id be handed out again, as the
    // next assertion confirms.
    for (int32_t pass = 0; pass <= ObjectHolder::kReuseAge; ++pass)
        Live().GetObjectHolder().AgeFreeIds();
    ASSERT_EQ(MakeObject(1.0f, 1.0f), shown) << "the slot is handed on";
    // The id matches, but the object in that slot is not the one that was inspected, so nothing is
    // drawn.
    EXPECT_EQ(DrawnHeight(), 0.0f);
}

TEST_F(InspectorTest, RemovingTheSpriteTakesItsAnimationToo)
{
    GameObject& object = *Live().GetObjectHolder().Get(MakeObject(0.0f, 0.0f));
    object.AddComponent<SpriteComponent>();
    object.AddComponent<SpriteAnimationComponent>();
    const auto& items = DisplayGameObject::RemoveComponentItems();
    // The first remove item is the sprite's, as the order in the test above shows. Applying it
    // directly skips the popup.
    items.front().apply(editor->commandSystem, object);
    EXPECT_FALSE(object.mComponentMask[SPRITE]);
    EXPECT_FALSE(object.mComponentMask[NEW_SPRITE_ANIMATION]);
    EXPECT_TRUE(object.mComponentMask[TRANSFORM]);
}

} // namespace
} // namespace Vessin
