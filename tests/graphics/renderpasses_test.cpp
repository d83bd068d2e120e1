#include "support/graphicsfixture.h"

#include "engine/math/vector4.h"
#include "graphics/spritecomponent.h"
#include "objects/factory.h"
#include "objects/scenetestfolder.h"

#include <GL/glew.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <utility>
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
    std::string shader = "Default";
    // Euler degrees.
    glm::vec3 rotation{0.0f};
};

json Vec3(const glm::vec3& v)
{
    return {{"x", v.x}, {"y", v.y}, {"z", v.z}};
}

json Transform(const glm::vec3& position, const glm::vec3& scale,
               const glm::vec3& rotation = glm::vec3(0.0f))
{
    return {{"Enabled", true},
            {"Position", Vec3(position)},
            {"Rotation", Vec3(rotation)},
            {"Scale", Vec3(scale)}};
}

// Programs of config/shader.manifest: "Warm" shares the default vertex stage but keeps its tint
// a uniform; "Plain" is the default vertex stage without its instanced form; "Shifted" takes its
// instances' tint where the batch sends none.
const char* const kShaderManifest = R"({"Shader": [
    {"Name": "Warm", "VS": "default.vert.glsl", "FS": "warm.frag.glsl"},
    {"Name": "Plain", "VS": "plain.vert.glsl", "FS": "default.frag.glsl"},
    {"Name": "Shifted", "VS": "shifted.vert.glsl", "FS": "default.frag.glsl"}]})";
const char* const kWarmFragment = R"(#version 330 core
in vec2 vTexCoord;
uniform sampler2D spriteTexture;
uniform vec4 tintColor;
out vec4 fragColor;
void main()
{
    vec4 colour = texture(spriteTexture, vTexCoord) * tintColor;
    fragColor = vec4(colour.r, colour.g * 0.5, colour.b * 0.25, colour.a);
}
)";
// A shipped shader file with one text replaced.
std::string EditedShader(const std::string& file, const std::string& from, const std::string& to)
{
    std::string source = ReadWholeFile(ShaderDirectory + file);
    const std::size_t at = source.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? source : source.replace(at, from.size(), to);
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
        PatternPng("pattern");
        WriteShaders();
        StartGraphics();
    }

    // The manifest and the shader files it names.
    virtual void WriteShaders()
    {
        folder.Write("config/shader.manifest", kShaderManifest);
        folder.Write("resource/shader/warm.frag.glsl", kWarmFragment);
        folder.Write("resource/shader/plain.vert.glsl",
                     EditedShader("default.vert.glsl", "#ifdef INSTANCED", "#ifdef NEVER"));
        folder.Write("resource/shader/shifted.vert.glsl",
                     EditedShader("default.vert.glsl", "location = 13", "location = 14"));
    }

    void SolidPng(const std::string& name, const Rgb& colour)
    {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < 16; ++i)
            pixels.insert(pixels.end(), colour.begin(), colour.end());
        ASSERT_TRUE(stbi_write_png(folder.Path("resource/textures/" + name + ".png").c_str(), 4, 4,
                                   3, pixels.data(), 12));
    }

    // 4 x 4 texels that all differ, some of them translucent: a texture coordinate or a blend
    // that differs shows.
    void PatternPng(const std::string& name)
    {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < 16; ++i) {
            const std::array<uint8_t, 4> texel = {static_cast<uint8_t>(i * 16),
                                                  static_cast<uint8_t>(255 - i * 12),
                                                  static_cast<uint8_t>((i * 97) % 256),
                                                  static_cast<uint8_t>(i % 3 ? 255 : 96 + i * 8)};
            pixels.insert(pixels.end(), texel.begin(), texel.end());
        }
        ASSERT_TRUE(stbi_write_png(folder.Path("resource/textures/" + name + ".png").c_str(), 4, 4,
                                   4, pixels.data(), 16));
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
            json components = {{"Transform", Transform(s.position, s.scale, s.rotation)},
                               {"Sprite",
                                {{"Enabled", true},
                                 {"Texture Name", s.texture},
                                 {"isAnimated", false},
                                 {"Tint Color", s.tint},
                                 {"mSortingLayer", s.layer},
                                 {"mnOrderInLayer", s.order},
                                 {"mShaderName", s.shader}}}};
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

// The debug drawings test depth against a buffer cleared after the UI, so they cover a UI
// sprite in the scene view.
TEST_F(RenderTest, DebugDrawingsCoverTheUI)
{
    LoadScene({{"blue", {0, 0, 0}, {640, 360, 1}, 0, "Default", true}});
    // Far behind the UI's depth: only a cleared buffer lets it through.
    graphics->mDebugRenderer.AddDebugDrawAABBSolid2D({-2, -1, -150}, {2, 1, -150}, {1, 0, 0, 1});
    const Image frame = Frame(false);
    EXPECT_TRUE(Near(frame.At(640, 360), kRed));
    EXPECT_TRUE(Near(frame.At(400, 360), kBlue));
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

// A stopped frame whose scene view would come out as it is presents the image it has without
// drawing it again; a change of what it shows, or a selection (its outline pulses), draws it.
class SceneViewTest : public RenderTest {
public:
    // What the changes of the table below reach.
    using RenderTest::graphics;
    using RenderTest::Live;
    using RenderTest::Object;

protected:
    // A red 2 x 2 sprite in the middle, and a blue one under a bare parent at (-4, -2.5): the
    // parent moves it without being drawn itself.
    void SetUp() override
    {
        RenderTest::SetUp();
        LoadScene({{"red", {0, 0, 0}, {2, 2, 1}}});
        red = 1;
        parent = MakeObject({-4.0f, -2.5f, 0.0f});
        child = MakeObject({-4.0f, -2.5f, 0.0f});
        SpriteComponent& sprite = *Object(child).AddComponent<SpriteComponent>();
        sprite.mTextureName = "blue";
        sprite.Initialize();
        Object(parent).AddChild(child);
        Object(child).SetParent(parent);
    }

    int32_t MakeObject(const glm::vec3& position)
    {
        const int32_t id = Live().CreateGameObject();
        Object(id).AddComponent<TransformComponent>()->position = position;
        return id;
    }

    // Paints the scene view's image over, as no frame would: a frame that shows it did not draw.
    void Overpaint()
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, graphics->mSceneView.framebuffer);
        glClearColor(1.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    }

public:
    TransformComponent& TransformOf(int32_t id) { return *Object(id).GetComponentTransform(); }
    SpriteComponent& SpriteOf(int32_t id) { return *Object(id).GetComponentGraphics(); }

    int32_t red = -1;
    int32_t parent = -1;
    int32_t child = -1;
};

TEST_F(SceneViewTest, AnUnchangedSceneViewIsShownWithoutBeingDrawn)
{
    const Image drawn = Frame(false);
    ASSERT_TRUE(Near(drawn.At(640, 360), kRed));
    Overpaint();
    const Image again = Frame(false);
    EXPECT_TRUE(Near(again.At(640, 360), kYellow)) << "an idle frame drew the scene view again";
    Overpaint();
    EXPECT_TRUE(Near(Frame(false).At(100, 100), kYellow));

    // Drawn: the same pixels as shown without drawing.
    TransformOf(red).position.x = 0.5f;
    const Image moved = Frame(false);
    TransformOf(red).position.x = 0.0f;
    EXPECT_EQ(Frame(false).rgba, drawn.rgba) << "a drawn frame and a shown one must not differ";
    EXPECT_EQ(Frame(false).rgba, drawn.rgba);
    EXPECT_NE(moved.rgba, drawn.rgba);

    // A selection pulses: every frame draws while it lasts, and once more after.
    engine->mEditorSystem->selection = {red};
    for (int frame = 0; frame < 3; ++frame) {
        Overpaint();
        EXPECT_TRUE(Near(Frame(false).At(640, 360), kRed)) << "a selected object must redraw";
    }
    engine->mEditorSystem->selection.clear();
    Overpaint();
    EXPECT_TRUE(Near(Frame(false).At(640, 360), kRed));
    Overpaint();
    EXPECT_TRUE(Near(Frame(false).At(640, 360), kYellow));

    // While playing the game view is drawn, and the scene view again after.
    EXPECT_TRUE(Near(Frame(true).At(640, 360), kRed));
    Overpaint();
    EXPECT_TRUE(Near(Frame(false).At(640, 360), kRed));
}

// What changes the scene view between two stopped frames, and a pixel that shows it.
struct SceneViewChange {
    const char* name;
    std::function<void(SceneViewTest&)> change;
    int x;
    int y;
    Rgb before;
    Rgb after;
};

void PrintTo(const SceneViewChange& c, std::ostream* out)
{
    *out << c.name;
}

class SceneViewChangeTest : public SceneViewTest,
                            public testing::WithParamInterface<SceneViewChange> {};

TEST_P(SceneViewChangeTest, TheChangeIsShown)
{
    const SceneViewChange& c = GetParam();
    Frame(false);
    ASSERT_TRUE(Near(Frame(false).At(c.x, c.y), c.before));
    GetParam().change(*this);
    EXPECT_TRUE(Near(Frame(false).At(c.x, c.y), c.after))
        << "the scene view must be drawn again when what it shows changed";
}

// The red sprite covers x 560 to 720, y 280 to 440; the blue one 280 to 360, 120 to 200.
INSTANTIATE_TEST_SUITE_P(
    Changes, SceneViewChangeTest,
    testing::Values(
        SceneViewChange{"Moved", [](SceneViewTest& t) { t.TransformOf(t.red).position.x = 4.0f; },
                        640, 360, kRed, kClearGrey},
        SceneViewChange{"Scaled", [](SceneViewTest& t) { t.TransformOf(t.red).scale.x = 3.0f; },
                        740, 360, kClearGrey, kRed},
        SceneViewChange{"Turned", [](SceneViewTest& t) { t.TransformOf(t.red).rotation.z = 45.0f; },
                        640, 470, kClearGrey, kRed},
        SceneViewChange{"ParentMoved",
                        [](SceneViewTest& t) { t.TransformOf(t.parent).position.y = 0.0f; }, 320,
                        160, kBlue, kClearGrey},
        SceneViewChange{"Tinted",
                        [](SceneViewTest& t) {
                            t.SpriteOf(t.red).mTint = {1, 1, 1, 0};
                        },
                        640, 360, kRed, kClearGrey},
        SceneViewChange{"TextureChanged",
                        [](SceneViewTest& t) {
                            t.SpriteOf(t.red).mTexture = t.graphics->mTextureManager.Find("blue");
                        },
                        640, 360, kRed, kBlue},
        SceneViewChange{"LayerChanged",
                        [](SceneViewTest& t) { t.SpriteOf(t.red).mSortingLayer = "none"; }, 640,
                        360, kRed, kClearGrey},
        SceneViewChange{"Deactivated", [](SceneViewTest& t) { t.Object(t.red).mActive = false; },
                        640, 360, kRed, kClearGrey},
        SceneViewChange{"Removed", [](SceneViewTest& t) { t.Live().RemoveGameObject(t.red); }, 640,
                        360, kRed, kClearGrey},
        SceneViewChange{"SpriteAdded",
                        [](SceneViewTest& t) {
                            SpriteComponent& sprite =
                                *t.Object(t.parent).AddComponent<SpriteComponent>();
                            sprite.mTextureName = "red";
                            sprite.mnOrderInLayer = 1;
                            sprite.Initialize();
                        },
                        300, 180, kBlue, kRed},
        SceneViewChange{
            "Loaded",
            [](SceneViewTest& t) { ASSERT_EQ(t.Live().Load("resource/scene/fixture.scene"), 0); },
            320, 160, kBlue, kClearGrey},
        SceneViewChange{
            "EditorCameraMoved",
            [](SceneViewTest& t) { t.graphics->mCameraSystem.mEditorCamera.position.x = 4.0f; },
            640, 360, kRed, kClearGrey},
        SceneViewChange{
            "EditorCameraProjection",
            [](SceneViewTest& t) { t.graphics->mCameraSystem.mEditorCamera.orthographic = false; },
            723, 360, kClearGrey, kRed},
        SceneViewChange{"DebugDrawing",
                        [](SceneViewTest& t) {
                            t.graphics->mDebugRenderer.AddDebugDrawAABBSolid2D(
                                {-8, -4.5f, 0}, {-6, -3, 0}, {0, 1, 0, 1});
                        },
                        40, 40, kClearGrey, kGreen}),
    [](const testing::TestParamInfo<SceneViewChange>& info) {
        return std::string(info.param.name);
    });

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

// Every UI text is drawn after every UI sprite: a panel, however near its z, never covers a text,
// which is why a popup hides the texts beneath it.
TEST_F(RenderTest, UITextShowsOverAUISpriteOfAnyZ)
{
    LoadScene({{"blue", {0, 0, 90}, {1280, 720, 1}, 0, "Default", true}});
    GameObject& label = *Live().GetObjectHolder().Get(Live().CreateGameObject());
    label.AddComponent<TransformComponent>()->position = {400.0f, 300.0f, -90.0f};
    UITextComponent& text = *label.AddComponent<UITextComponent>();
    text.mText = "HHHH";
    text.mfSize = 1.0f;
    const Image frame = Frame();
    EXPECT_TRUE(Near(frame.At(200, 200), kBlue)) << "the panel covers the canvas";
    EXPECT_GT(WhitePixels(frame, 400, 300, 560, 350), 400) << "the text shows over it";
}

// How a crowd of sprites is made: blocks of sprites that share texture, shader, order, layer
// and z (so that they stay next to each other through the sort), each sprite at its own place,
// size, turn and, when asked, tint.
struct CrowdSpec {
    int blocks = 6;
    int perBlock = 5;
    std::vector<std::string> textures = {"pattern"};
    std::vector<std::string> shaders = {"Default"};
    std::vector<int> orders = {0};
    std::vector<std::string> layers = {"Default"};
    std::vector<float> depths = {0.0f};
    // Each sprite's own tint, with alpha, instead of its block's.
    bool ownTints = false;
    // Turns about x and y too, so that quads of one order cut through each other.
    bool tilted = false;
    bool ui = false;
};

std::vector<SpriteSpec> Crowd(const CrowdSpec& c)
{
    std::mt19937 random(31);
    std::uniform_real_distribution<float> x(-6.0f, 6.0f), y(-3.0f, 3.0f), size(1.0f, 3.5f),
        turn(0.0f, 360.0f), tilt(-50.0f, 50.0f), channel(0.2f, 1.0f), alpha(0.3f, 0.9f);
    std::vector<SpriteSpec> sprites;
    for (int block = 0; block < c.blocks; ++block) {
        const auto pick = [block](const auto& list) {
            return list[block % list.size()];
        };
        const glm::vec4 blockTint{channel(random), channel(random), channel(random), 1.0f};
        for (int i = 0; i < c.perBlock; ++i) {
            SpriteSpec s;
            s.texture = pick(c.textures);
            s.shader = pick(c.shaders);
            s.order = pick(c.orders);
            s.layer = pick(c.layers);
            s.ui = c.ui;
            s.position = c.ui ? glm::vec3(x(random) * 80.0f, y(random) * 80.0f, pick(c.depths))
                              : glm::vec3(x(random), y(random), pick(c.depths));
            const float side = size(random);
            s.scale = c.ui ? glm::vec3(side * 80.0f, side * 60.0f, 1.0f)
                           : glm::vec3(side, side * 0.75f, 1.0f);
            s.rotation = {c.tilted ? tilt(random) : 0.0f, c.tilted ? tilt(random) : 0.0f,
                          c.ui ? 0.0f : turn(random)};
            s.tint = c.ownTints ? glm::vec4{channel(random), channel(random), channel(random),
                                            alpha(random)}
                                : blockTint;
            sprites.push_back(s);
        }
    }
    return sprites;
}

// One scene of the table, drawn with its runs batched and with one call per sprite.
struct BatchCase {
    const char* name;
    CrowdSpec crowd;
    bool playing = true;
    // Object ids: the camera is 0, the sprites follow in crowd order.
    std::vector<int> selection = {};
    bool text = false;
    // The scene has runs that go out in one call.
    bool batches = true;
};

void PrintTo(const BatchCase& c, std::ostream* out)
{
    *out << c.name;
}

class BatchTest : public RenderTest, public testing::WithParamInterface<BatchCase> {
protected:
    // The shown view's pixels. No time passes, so the selection boxes pulse alike in both.
    Image Drawn(bool batched)
    {
        graphics->mBatchSprites = batched;
        engine->mEditorSystem->playing = GetParam().playing;
        graphics->Update(0.0f);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return ReadTarget(GetParam().playing ? graphics->mGameView : graphics->mSceneView);
    }
};

TEST_P(BatchTest, BatchedRunsDrawTheSamePixelsAsOneCallPerSprite)
{
    const BatchCase& c = GetParam();
    LoadScene(Crowd(c.crowd));
    engine->mEditorSystem->selection = c.selection;
    if (c.text) {
        for (int i = 0; i < 3; ++i) {
            GameObject& label = *Live().GetObjectHolder().Get(Live().CreateGameObject());
            label.AddComponent<TransformComponent>()->position = {200.0f + 150 * i, 250.0f, 0};
            UITextComponent& text = *label.AddComponent<UITextComponent>();
            text.mText = "Batch " + std::to_string(i);
            text.mColor = {1.0f, 0.5f * i, 0.2f, 0.6f + 0.2f * i};
        }
    }
    const Image single = Drawn(false);
    const uint64_t calls = graphics->mSpriteBatch.DrawCount();
    const Image batched = Drawn(true);
    EXPECT_EQ(graphics->mSpriteBatch.DrawCount() > calls, c.batches);

    ASSERT_EQ(single.rgba.size(), batched.rgba.size());
    int differing = 0;
    for (std::size_t i = 0; i < single.rgba.size(); i += 4)
        differing += !std::equal(&single.rgba[i], &single.rgba[i] + 4, &batched.rgba[i]);
    EXPECT_EQ(differing, 0);
    // The scene was drawn at all: not every pixel is the clear colour.
    EXPECT_NE(std::count(single.rgba.begin(), single.rgba.end(), 51), 3 * 2048 * 2048);
}

CrowdSpec With(std::function<void(CrowdSpec&)> change)
{
    CrowdSpec spec;
    change(spec);
    return spec;
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, BatchTest,
    testing::Values(BatchCase{"SeveralTexturesAndShaders", With([](CrowdSpec& c) {
                                  c.blocks = 8;
                                  c.textures = {"pattern", "red", "pattern", "blue"};
                                  c.shaders = {"Default", "Default", "Grayscale"};
                                  c.depths = {0.0f, 0.5f, -0.5f};
                              })},
                    BatchCase{"OrdersWithDepthClearsBetween", With([](CrowdSpec& c) {
                                  c.blocks = 8;
                                  c.orders = {2, 0, -1, 1, 0};
                                  c.depths = {1.0f, -1.0f, 0.25f};
                                  c.layers = {"Default", "Foreground", "Background"};
                                  c.tilted = true;
                              })},
                    BatchCase{"EqualOrdersCutThroughEachOtherAtDifferentZ", With([](CrowdSpec& c) {
                                  c.blocks = 1;
                                  c.perBlock = 30;
                                  c.tilted = true;
                              })},
                    BatchCase{"TintsWithAlpha", With([](CrowdSpec& c) {
                                  c.blocks = 2;
                                  c.perBlock = 20;
                                  c.ownTints = true;
                                  c.shaders = {"Default", "Grayscale"};
                              })},
                    // "Warm" keeps its tint a uniform: only sprites of one tint share a call.
                    BatchCase{"ManifestShaderJoinsEqualTintsOnly", With([](CrowdSpec& c) {
                                  c.blocks = 6;
                                  c.shaders = {"Warm"};
                                  c.depths = {0.0f, 0.5f};
                              })},
                    BatchCase{"ManifestShaderWithOwnTints",
                              With([](CrowdSpec& c) {
                                  c.perBlock = 6;
                                  c.shaders = {"Warm"};
                                  c.ownTints = true;
                              }),
                              true,
                              {},
                              false,
                              false},
                    BatchCase{"ManifestShaderThatCannotBatch",
                              With([](CrowdSpec& c) {
                                  c.shaders = {"Plain", "Plain", "Default"};
                                  c.blocks = 2;
                              }),
                              true,
                              {},
                              false,
                              false},
                    BatchCase{"InstanceInputWhereTheBatchSendsNone",
                              With([](CrowdSpec& c) {
                                  c.shaders = {"Shifted"};
                                  c.blocks = 2;
                              }),
                              true,
                              {},
                              false,
                              false},
                    BatchCase{"SelectedSpritesOutlineInTheSceneView",
                              With([](CrowdSpec& c) {
                                  c.blocks = 3;
                                  c.textures = {"pattern", "blue"};
                              }),
                              false,
                              {2, 7, 11}},
                    BatchCase{"UISpritesAndText",
                              With([](CrowdSpec& c) {
                                  c.blocks = 4;
                                  c.ui = true;
                                  c.ownTints = true;
                                  c.textures = {"pattern", "pattern", "red"};
                                  c.depths = {0.0f, 1.0f, -2.0f};
                              }),
                              true,
                              {},
                              true},
                    BatchCase{"UISpritesInTheSceneView",
                              With([](CrowdSpec& c) {
                                  c.blocks = 2;
                                  c.ui = true;
                              }),
                              false,
                              {},
                              true}),
    [](const testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.name); });

// A game's own "Default" that draws every sprite red, with the shipped vertex stage, whose
// instanced form lets sprites share a call, or with "plain.vert.glsl", which has none.
struct GameDefaultCase {
    const char* name;
    const char* vertexFile;
    bool batches;
};

void PrintTo(const GameDefaultCase& c, std::ostream* out)
{
    *out << c.name;
}

class GameDefaultTest : public RenderTest, public testing::WithParamInterface<GameDefaultCase> {
protected:
    void WriteShaders() override
    {
        RenderTest::WriteShaders();
        folder.Write("resource/shader/red.frag.glsl",
                     EditedShader("default.frag.glsl", "* tintColor",
                                  "* tintColor * vec4(1.0, 0.0, 0.0, 1.0)"));
        json manifest = json::parse(kShaderManifest);
        manifest["Shader"].push_back(
            {{"Name", "Default"}, {"VS", GetParam().vertexFile}, {"FS", "red.frag.glsl"}});
        folder.Write("config/shader.manifest", manifest.dump());
    }
};

TEST_P(GameDefaultTest, SpritesNamingDefaultDrawRedBatchedOrNotAndDebugLinesStillDraw)
{
    // Three white sprites in a row at x 400, 640 and 880, and a white UI sprite at y 610.
    LoadScene({{"white", {-3, 0, 0}, {2, 2, 1}},
               {"white", {0, 0, 0}, {2, 2, 1}},
               {"white", {3, 0, 0}, {2, 2, 1}},
               {"white", {0, 250, 0}, {100, 100, 1}, 0, "Default", true}});
    graphics->mBatchSprites = false;
    const uint64_t calls = graphics->mSpriteBatch.DrawCount();
    const Image single = Frame();
    EXPECT_EQ(graphics->mSpriteBatch.DrawCount(), calls);
    graphics->mBatchSprites = true;
    const Image batched = Frame();
    EXPECT_EQ(graphics->mSpriteBatch.DrawCount() > calls, GetParam().batches);
    EXPECT_TRUE(single.rgba == batched.rgba) << "one call per sprite draws other pixels";
    const std::pair<int, int> centres[] = {{400, 360}, {640, 360}, {880, 360}, {640, 610}};
    for (const auto& [x, y] : centres)
        EXPECT_TRUE(Near(batched.At(x, y), kRed)) << x << ", " << y;

    // A white cross through the origin covers the middle sprite in the scene view.
    graphics->mDebugRenderer.DrawSegment({-100, 0, 0}, {100, 0, 0}, {1, 1, 1, 1});
    graphics->mDebugRenderer.DrawSegment({0, -100, 0}, {0, 100, 0}, {1, 1, 1, 1});
    EXPECT_TRUE(Near(Frame(false).At(640, 360), kWhite));
}

INSTANTIATE_TEST_SUITE_P(
    Programs, GameDefaultTest,
    testing::Values(GameDefaultCase{"Instanced", "default.vert.glsl", true},
                    GameDefaultCase{"OneCallPerSprite", "plain.vert.glsl", false}),
    [](const testing::TestParamInfo<GameDefaultCase>& info) {
        return std::string(info.param.name);
    });

} // namespace
} // namespace Vessin
