#include "support/graphicsfixture.h"

#include "engine/math/vector4.h"
#include "graphics/spritecomponent.h"
#include "objects/factory.h"

#include <GL/glew.h>
#include <stb_image_write.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace Vessin {
namespace {

using json = nlohmann::json;
// The selection colour (0, 0.5, 0) at alpha 0.8 over the clear grey.
constexpr Rgb kOutline{10, 112, 10};

// One sprite object of a fixture scene.
struct SpriteSpec {
    std::string texture;
    glm::vec3 position;
    glm::vec3 scale;
    int order = 0;
    std::string layer = "Default";
    bool ui = false;
    glm::vec4 tint{1.0f};
};

json Vec3(const glm::vec3& v)
{
    return {{"x", v.x}, {"y", v.y}, {"z", v.z}};
}

json Transform(const glm::vec3& position, const glm::vec3& scale)
{
    return {{"Enabled", true},
            {"Position", Vec3(position)},
            {"Rotation", Vec3({0, 0, 0})},
            {"Scale", Vec3(scale)}};
}

// A 1280 x 720 window with small solid textures and a live scene whose camera looks at the origin
// from z 10 through a 16 x 9 box: one world unit is 80 window pixels.
class RenderTest : public GraphicsTest {
protected:
    void SetUp() override
    {
        OpenWindow();
        SolidPng("red", kRed);
        SolidPng("blue", kBlue);
        SolidPng("white", kWhite);
        SolidPng("editor_no_texture", kWhite);
        StartGraphics();
    }

    void SolidPng(const std::string& name, const Rgb& colour)
    {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < 16; ++i)
            pixels.insert(pixels.end(), colour.begin(), colour.end());
        ASSERT_TRUE(stbi_write_png(folder.Path("resource/textures/" + name + ".png").c_str(), 4, 4,
                                   3, pixels.data(), 12));
    }

    // Loads a scene of a camera (width 16 unless given) and the sprites, in this slot order.
    void LoadScene(const std::vector<SpriteSpec>& sprites, float cameraWidth = 16.0f)
    {
        json objects = json::array();
        objects.push_back({{"Name", "Camera"},
                           {"Tag", ""},
                           {"Prefab", ""},
                           {"Components",
                            {{"Transform", Transform({0, 0, 10}, {1, 1, 1})},
                             {"Camera",
                              {{"Enabled", true},
                               {"FarClipPlane", 250},
                               {"FieldOfView", 45},
                               {"Height", cameraWidth * 9 / 16},
                               {"NearClipPlane", 0.01},
                               {"Width", cameraWidth}}}}}});
        for (const SpriteSpec& s : sprites) {
            json components = {{"Transform", Transform(s.position, s.scale)},
                               {"Sprite",
                                {{"Enabled", true},
                                 {"Texture Name", s.texture},
                                 {"isAnimated", false},
                                 {"Tint Color", s.tint},
                                 {"mSortingLayer", s.layer},
                                 {"mnOrderInLayer", s.order}}}};
            if (s.ui)
                components["UI"] = {{"Enabled", true}};
            objects.push_back(
                {{"Name", s.texture}, {"Tag", ""}, {"Prefab", ""}, {"Components", components}});
        }
        folder.Write("resource/scene/fixture.scene", json{{"Scene", objects}}.dump());
        ASSERT_EQ(Live().Load("resource/scene/fixture.scene"), 0);
    }

    Scene& Live() { return engine->mFactory->GetLiveScene(); }
    GameObject& Object(int32_t id) { return *Live().GetObjectHolder().Get(id); }

    // One frame; the back buffer shows the game view while playing, else the scene view.
    Image Frame(bool playing = true)
    {
        engine->mEditorSystem->playing = playing;
        graphics->Update(Engine::kFixedStep);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return ReadBackBuffer();
    }
};

TEST_F(RenderTest, SpriteCoversItsFootprintInWindowPixels)
{
    // 8 x 4.5 units centred: half the image, x 320 to 960 and y 180 to 540.
    LoadScene({{"red", {0, 0, 0}, {8, 4.5f, 1}}});
    for (bool playing : {true, false}) {
        const Image frame = Frame(playing);
        int wrong = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                // Edges may fall on either side after the 2048 to 1280 scaling.
                if (std::abs(x - 320) < 2 || std::abs(x - 960) < 2 || std::abs(y - 180) < 2 ||
                    std::abs(y - 540) < 2)
                    continue;
                const bool inside = x > 320 && x < 960 && y > 180 && y < 540;
                wrong += !Near(frame.At(x, y), inside ? kRed : kClearGrey);
            }
        EXPECT_EQ(wrong, 0) << "playing " << playing;
    }
}

// Which of two overlapping sprites is on top at the middle of the image.
struct StackCase {
    const char* name;
    SpriteSpec first;
    SpriteSpec second;
    Rgb top;
};

void PrintTo(const StackCase& c, std::ostream* out)
{
    *out << c.name;
}

class StackTest : public RenderTest, public testing::WithParamInterface<StackCase> {};

TEST_P(StackTest, TheRightSpriteIsOnTop)
{
    LoadScene({GetParam().first, GetParam().second});
    EXPECT_TRUE(Near(Frame().At(640, 360), GetParam().top));
}

const glm::vec3 kQuarter{8, 4.5f, 1};

INSTANTIATE_TEST_SUITE_P(
    Sorting, StackTest,
    testing::Values(
        // The depth buffer is cleared between orders: order beats z.
        StackCase{"OrderBeatsNearerZ",
                  {"red", {0, 0, 0}, kQuarter, 2},
                  {"blue", {0, 0, 5}, kQuarter, 1},
                  kRed},
        StackCase{"OrderBeatsSlotOrder",
                  {"red", {0, 0, 0}, kQuarter, 1},
                  {"blue", {0, 0, 0}, kQuarter, -1},
                  kRed},
        // Within one order the nearer z stays in front, whatever the slot order.
        StackCase{"NearerZWinsWithinAnOrder",
                  {"red", {0, 0, 1}, kQuarter, 3},
                  {"blue", {0, 0, 0}, kQuarter, 3},
                  kRed},
        StackCase{"NearerZWinsWithinAnOrderAgain",
                  {"red", {0, 0, 0}, kQuarter, 3},
                  {"blue", {0, 0, 1}, kQuarter, 3},
                  kBlue},
        // Layers in the scene's order, whatever order and z.
        StackCase{"LaterLayerIsOnTop",
                  {"red", {0, 0, 0}, kQuarter, -5, "Foreground"},
                  {"blue", {0, 0, 5}, kQuarter, 9, "Background"},
                  kRed},
        StackCase{"UnknownLayerIsNotDrawn",
                  {"red", {0, 0, 0}, kQuarter, 0, "default"},
                  {"white", {5, 0, 0}, {1, 1, 1}, 0, "Default"},
                  kClearGrey},
        // Tint multiplies the texture; its alpha blends.
        StackCase{"TintColoursTheTexture",
                  {"white", {0, 0, 0}, kQuarter, 0, "Default", false, {0, 0, 1, 1}},
                  {"white", {5, 0, 0}, {1, 1, 1}},
                  kBlue},
        StackCase{"TintAlphaBlends",
                  {"white", {0, 0, 0}, kQuarter, 0, "Default", false, {1, 0, 0, 0.5f}},
                  {"white", {5, 0, 0}, {1, 1, 1}},
                  Rgb{153, 25, 25}}),
    [](const testing::TestParamInfo<StackCase>& info) { return std::string(info.param.name); });

TEST_F(RenderTest, InactiveObjectIsNotDrawn)
{
    LoadScene({{"red", {0, 0, 0}, kQuarter}});
    Object(1).mActive = false;
    EXPECT_TRUE(Near(Frame().At(640, 360), kClearGrey));
}

// A UI sprite at layout (320, 180) of size 640 x 360 covers the upper right quarter of the
// image in both views, whatever the camera sees.
TEST_F(RenderTest, UISpriteIsPlacedOnTheLayoutCanvas)
{
    for (float cameraWidth : {16.0f, 64.0f}) {
        LoadScene({{"blue", {320, 180, 0}, {640, 360, 1}, 0, "Default", true}}, cameraWidth);
        for (bool playing : {true, false}) {
            const Image frame = Frame(playing);
            EXPECT_TRUE(Near(frame.At(960, 540), kBlue)) << cameraWidth << " " << playing;
            EXPECT_TRUE(Near(frame.At(700, 400), kBlue));
            EXPECT_TRUE(Near(frame.At(1279, 719), kBlue));
            EXPECT_TRUE(Near(frame.At(600, 540), kClearGrey));
            EXPECT_TRUE(Near(frame.At(960, 320), kClearGrey));
        }
    }
}

TEST_F(RenderTest, SelectedSpriteGetsARimInTheSceneView)
{
    // 4 x 4 units, so the rim is 0.2 units (16 pixels) on each side: x 464 to 480 on the left.
    LoadScene({{"red", {0, 0, 0}, {4, 4, 1}}});
    engine->mEditorSystem->selection = {-3, 1, 99999};
    const Image frame = Frame(false);
    EXPECT_TRUE(Near(frame.At(640, 360), kRed));
    EXPECT_TRUE(Near(frame.At(472, 360), kOutline)) << int(frame.At(472, 360)[1]);
    EXPECT_TRUE(Near(frame.At(640, 528), kOutline));
    EXPECT_TRUE(Near(frame.At(450, 360), kClearGrey));

    engine->mEditorSystem->selection.clear();
    EXPECT_TRUE(Near(Frame(false).At(472, 360), kClearGrey));
}

TEST_F(RenderTest, SpriteWithoutTextureDrawsTheStandIn)
{
    LoadScene({{"red", {0, 0, 0}, kQuarter}});
    Object(1).GetComponentGraphics()->mTexture = nullptr;
    EXPECT_TRUE(Near(Frame().At(640, 360), kWhite));
}

// The shipped start scene fills the image with its logo: a gold "V" over dark blue.
TEST_F(RenderTest, ShippedLogoSceneShowsItsLogo)
{
    ASSERT_EQ(Live().Load("resource/scene/logo.scene"), 0);
    const Image frame = Frame();
    EXPECT_TRUE(Near(frame.At(520, 360), Rgb{255, 196, 64}, 8));
    EXPECT_TRUE(Near(frame.At(760, 360), Rgb{255, 196, 64}, 8));
    EXPECT_TRUE(Near(frame.At(640, 360), Rgb{30, 50, 110}, 8));
}

// The white pixels of the image within the rectangle [x0, x1) x [y0, y1), y upwards.
int WhitePixels(const Image& image, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += Near(image.At(x, y), kWhite, 60) ? 1 : 0;
    return count;
}

// A UI text starts at its layout position from the bottom-left, in both views, and shows only
// what its reveal has reached when it is not static.
TEST_F(RenderTest, UITextIsDrawnFromItsBaselineInBothViews)
{
    LoadScene({});
    GameObject& label = *Live().GetObjectHolder().Get(Live().CreateGameObject());
    label.AddComponent<TransformComponent>()->position = {400.0f, 300.0f, 0.0f};
    UITextComponent& text = *label.AddComponent<UITextComponent>();
    text.mText = "HHHH";
    text.mfSize = 1.0f;
    for (bool playing : {true, false}) {
        const Image frame = Frame(playing);
        // Four 48-pixel capitals: about 130 pixels wide and 35 tall above the baseline.
        EXPECT_GT(WhitePixels(frame, 400, 300, 560, 350), 400) << playing;
        EXPECT_EQ(WhitePixels(frame, 300, 200, 400, 300), 0) << playing;
        EXPECT_EQ(WhitePixels(frame, 600, 300, 700, 360), 0) << playing;
        EXPECT_EQ(WhitePixels(frame, 400, 360, 560, 420), 0) << playing;
    }

    text.mbStaticText = false;
    EXPECT_EQ(WhitePixels(Frame(), 380, 280, 600, 380), 0);
    text.Step();
    const Image one = Frame();
    EXPECT_GT(WhitePixels(one, 400, 300, 440, 350), 100);
    EXPECT_EQ(WhitePixels(one, 445, 300, 560, 350), 0);
}

} // namespace
} // namespace Vessin
