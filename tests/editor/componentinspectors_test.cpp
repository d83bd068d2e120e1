/*
 * Drives the component inspector panels through a fixture that drags a field 50 pixels to the
 * right or picks an item from a panel header's menu. After each action it checks the component's
 * value, whether the panel reported an edit, and how many undo steps the command system recorded.
 * Each drag test checks the new value against its field's drag speed, then checks that one Undo
 * brings back the earlier value. The last test calls the sprite's scale functions directly,
 * without the fixture.
 */
#include "inspectorfixture.h"

#include "audio/audiosourcecomponent.h"
#include "graphics/cameracomponent.h"
#include "graphics/directionallightcomponent.h"
#include "graphics/graphicssystem.h"
#include "graphics/spritecomponent.h"
#include "graphics/texture.h"
#include "graphics/uitextcomponent.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <memory>

namespace Vessin {
namespace {

TEST_F(ComponentInspectorTest, ADragOfTheTransformsPositionIsOneUndoStep)
{
    auto* transform = Owner().GetComponent<TransformComponent>();
    transform->position = {1.0f, 2.0f, 3.0f};
    panel = transform;
    DragRight(ItemId({"Transform", "Position", "#0", "##v"}));
    EXPECT_TRUE(edited);
    // The 50-pixel drag adds 5.0 to the starting 1.0, giving 6.0. The unchanged y shows that the
    // drag touched only the first component.
    EXPECT_FLOAT_EQ(transform->position.x, 6.0f) << "speed 0.1 over 50 pixels";
    EXPECT_EQ(transform->position.y, 2.0f);
    ASSERT_EQ(Commands().UndoCount(), 1u);
    Commands().Undo();
    EXPECT_EQ(transform->position, glm::vec3(1.0f, 2.0f, 3.0f));
}

TEST_F(ComponentInspectorTest, ADragOfTheCamerasWidthIsOneUndoStep)
{
    auto* camera = Owner().AddComponent<CameraComponent>();
    panel = camera;
    DragRight(ItemId({"Camera", "Width"}));
    EXPECT_TRUE(edited);
    // The width starts at 16, as the undo below shows, and the drag adds 50 to give 66. The height
    // stays at 9.
    EXPECT_FLOAT_EQ(camera->mWidth, 66.0f) << "speed 1 over 50 pixels";
    EXPECT_EQ(camera->mHeight, 9.0f);
    ASSERT_EQ(Commands().UndoCount(), 1u);
    Commands().Undo();
    EXPECT_EQ(camera->mWidth, 16.0f);
}

TEST_F(ComponentInspectorTest, TheLightsColourIsNotRecordedButItsRemovalIsUndone)
{
    auto* light = Owner().AddComponent<DirectionalLightComponent>();
    panel = light;
    // A plain multi-drag names its components with empty labels.
    DragRight(ItemId({"Directional Light", "Light Color", "#0", ""}));
    EXPECT_TRUE(edited);
    EXPECT_FLOAT_EQ(light->lightColor.x, 50.0f);
    // The drag changed the colour but left no undo step, so an undo right after it would not bring
    // the colour back.
    EXPECT_EQ(Commands().UndoCount(), 0u);

    ChooseFromHeaderMenu(ItemId({"Directional Light"}));
    EXPECT_FALSE(Owner().mComponentMask[DIRECTIONAL_LIGHT]);
    ASSERT_EQ(Commands().UndoCount(), 1u);
    // The panel is cleared before the undo, so the test no longer points at the removed light.
    panel = nullptr;
    Commands().Undo();
    ASSERT_TRUE(Owner().mComponentMask[DIRECTIONAL_LIGHT]);
    EXPECT_FLOAT_EQ(Owner().GetComponent<DirectionalLightComponent>()->lightColor.x, 50.0f)
        << "the removed light comes back as it was";
}

TEST_F(ComponentInspectorTest, RemovingTheAudioSourceFromItsPanelIsOneUndoStep)
{
    auto* source = Owner().AddComponent<AudioSourceComponent>();
    // The source is set to false before it is removed, so the value after the undo can be compared
    // against it.
    source->mEnabled = false;
    panel = source;
    ChooseFromHeaderMenu(ItemId({"Audio Source"}));
    EXPECT_FALSE(edited) << "the panel never reports an edit";
    EXPECT_FALSE(Owner().mComponentMask[AUDIO_SOURCE]);
    ASSERT_EQ(Commands().UndoCount(), 1u);
    panel = nullptr;
    Commands().Undo();
    ASSERT_TRUE(Owner().mComponentMask[AUDIO_SOURCE]);
    EXPECT_FALSE(Owner().GetComponent<AudioSourceComponent>()->mEnabled)
        << "the source comes back with its enabled state";
}

TEST_F(ComponentInspectorTest, ADragOfTheSpritesTintIsOneUndoStep)
{
    // A texture without an image: the fields are drawn only under a preview.
    auto texture = std::make_unique<Texture>("crate", "");
    texture->mWidth = 64;
    texture->mHeight = 32;
    // The texture is registered under the name the sprite uses and given a size, so the panel has
    // a preview to draw the fields under.
    engine->mGraphicsSystem->mTextureManager.mTextures["crate"] = std::move(texture);
    auto* sprite = Owner().AddComponent<SpriteComponent>();
    sprite->mTextureName = "crate";
    sprite->mTint = {0.5f, 0.5f, 0.5f, 1.0f};
    panel = sprite;
    DragRight(ItemId({"Sprite Renderer", "Tint", "#0", "##v"}));
    EXPECT_TRUE(edited);
    // The drag adds 0.025 × 50 = 1.25 to 0.5, giving 1.75. The drag does not clamp the tint to 1.
    EXPECT_FLOAT_EQ(sprite->mTint.r, 1.75f) << "speed 0.025 over 50 pixels";
    ASSERT_EQ(Commands().UndoCount(), 1u);
    Commands().Undo();
    EXPECT_EQ(sprite->mTint, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
}

TEST_F(ComponentInspectorTest, ADragOfTheUiTextsSizeIsOneUndoStep)
{
    auto* text = Owner().AddComponent<UITextComponent>();
    panel = text;
    DragRight(ItemId({"UI Text Renderer", "Size"}));
    EXPECT_TRUE(edited);
    // From a size of 1, the drag adds 0.5 × 50 = 25.
    EXPECT_FLOAT_EQ(text->mfSize, 26.0f) << "speed 0.5 over 50 pixels";
    ASSERT_EQ(Commands().UndoCount(), 1u);
    Commands().Undo();
    EXPECT_EQ(text->mfSize, 1.0f);
}

TEST(SpriteAspectRatioTest, TheScaleFollowsTheTexturesShape)
{
    struct Case {
        const char* name;
        glm::vec3 scale;
        int width;
        int height;
        glm::vec3 keepingHeight;
        glm::vec3 keepingWidth;
    };
    // Keeping height sets x to y × width / height, so 3 × 64 / 32 = 6. Keeping width sets y to x ×
    // height / width, so 1 × 32 / 64 = 0.5. The tall case gives 2 × 16 / 64 = 0.5 and 2 × 64 / 16
    // = 8. The z value is never changed, and a zero side leaves the scale unchanged.
    const Case cases[] = {
        {"a wide texture", {1, 3, 1}, 64, 32, {6, 3, 1}, {1, 0.5f, 1}},
        {"fitted already", {6, 3, 1}, 64, 32, {6, 3, 1}, {6, 3, 1}},
        {"a tall texture", {2, 2, 5}, 16, 64, {0.5f, 2, 5}, {2, 8, 5}},
        {"no width: unchanged", {1, 3, 1}, 0, 32, {1, 3, 1}, {1, 3, 1}},
        {"no height: unchanged", {1, 3, 1}, 64, 0, {1, 3, 1}, {1, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpriteComponent::ScaleKeepingHeight(c.scale, c.width, c.height), c.keepingHeight);
        EXPECT_EQ(SpriteComponent::ScaleKeepingWidth(c.scale, c.width, c.height), c.keepingWidth);
    }
}

} // namespace
} // namespace Vessin
