#include "commandfixture.h"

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

constexpr const char* kWindow = "Inspector";

// The GUI id of an item drawn under the given id scopes of the inspector window, as Dear ImGui
// hashes it: each scope is a label, or a number when it is written as "#n".
ImGuiID ItemId(std::initializer_list<const char*> scopes)
{
    ImGuiID id = ImHashStr(kWindow, 0, 0);
    for (const char* scope : scopes) {
        if (scope[0] == '#' && scope[1] >= '0' && scope[1] <= '9') {
            const int n = scope[1] - '0';
            id = ImHashData(&n, sizeof(n), id);
        } else {
            id = ImHashStr(scope, 0, id);
        }
    }
    return id;
}

// One component's panel in an inspector window of a GUI context of its own, fed input frame by
// frame as the platform layer would.
class ComponentInspectorTest : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        gui = std::make_unique<HeadlessGui>();
        objectId = MakeObject("crate");
    }

    void TearDown() override
    {
        gui.reset();
        CommandFixture::TearDown();
    }

    void Frame()
    {
        testing::internal::CaptureStdout();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(500, 600));
        ImGui::Begin(kWindow, nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
        if (panel)
            edited |= panel->DrawInspector();
        ImGui::End();
        ImGui::Render();
        testing::internal::GetCapturedStdout();
    }

    void MouseTo(ImVec2 position)
    {
        ImGui::GetIO().MousePos = position;
        Frame();
    }

    void Button(int button, bool down, ImVec2 position)
    {
        ImGui::GetIO().MouseDown[button] = down;
        MouseTo(position);
        // An item sees its change of state in the frame after.
        Frame();
    }

    // Where the item is, found by moving the mouse down the panel until the item is hovered.
    ImVec2 Find(ImGuiID id)
    {
        Frame();
        for (float y = 0.0f; y < 600.0f; y += 2.0f) {
            MouseTo(ImVec2(60.0f, y));
            if (ImGui::GetCurrentContext()->HoveredId == id)
                return ImVec2(60.0f, y);
        }
        ADD_FAILURE() << "the item is not drawn";
        return ImVec2(0.0f, 0.0f);
    }

    // Presses on the item, moves the mouse right by 50 pixels over five frames and lets go.
    void DragRight(ImGuiID id)
    {
        const ImVec2 start = Find(id);
        Button(0, true, start);
        for (float dx = 10.0f; dx <= 50.0f; dx += 10.0f)
            MouseTo(ImVec2(start.x + dx, start.y));
        Button(0, false, ImVec2(start.x + 50.0f, start.y));
    }

    // Opens the header's context menu and chooses its first item.
    void ChooseFromHeaderMenu(ImGuiID header)
    {
        const ImVec2 at = Find(header);
        Button(1, true, at);
        Button(1, false, at);
        const ImVec2 item(at.x + 30.0f, at.y + 14.0f);
        Button(0, true, item);
        Button(0, false, item);
    }

    GameObject& Owner() { return *Object(objectId); }

    int32_t objectId = -1;
    IComponent* panel = nullptr;
    bool edited = false;
    std::unique_ptr<HeadlessGui> gui;
};

TEST_F(ComponentInspectorTest, ADragOfTheTransformsPositionIsOneUndoStep)
{
    auto* transform = Owner().GetComponent<TransformComponent>();
    transform->position = {1.0f, 2.0f, 3.0f};
    panel = transform;
    DragRight(ItemId({"Transform", "Position", "#0", "##v"}));
    EXPECT_TRUE(edited);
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
    EXPECT_EQ(Commands().UndoCount(), 0u);

    ChooseFromHeaderMenu(ItemId({"Directional Light"}));
    EXPECT_FALSE(Owner().mComponentMask[DIRECTIONAL_LIGHT]);
    ASSERT_EQ(Commands().UndoCount(), 1u);
    panel = nullptr;
    Commands().Undo();
    ASSERT_TRUE(Owner().mComponentMask[DIRECTIONAL_LIGHT]);
    EXPECT_FLOAT_EQ(Owner().GetComponent<DirectionalLightComponent>()->lightColor.x, 50.0f)
        << "the removed light comes back as it was";
}

TEST_F(ComponentInspectorTest, ADragOfTheSpritesTintIsOneUndoStep)
{
    // A texture without an image: the fields are drawn only under a preview.
    auto texture = std::make_unique<Texture>("crate", "");
    texture->mWidth = 64;
    texture->mHeight = 32;
    engine->mGraphicsSystem->mTextureManager.mTextures["crate"] = std::move(texture);
    auto* sprite = Owner().AddComponent<SpriteComponent>();
    sprite->mTextureName = "crate";
    sprite->mTint = {0.5f, 0.5f, 0.5f, 1.0f};
    panel = sprite;
    DragRight(ItemId({"Sprite Renderer", "Tint", "#0", "##v"}));
    EXPECT_TRUE(edited);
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
