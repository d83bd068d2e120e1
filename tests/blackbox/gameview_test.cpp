#include "blackbox/blackboxrun.h"
#include "blackbox/editoruser.h"
#include "blackbox/privatedisplay.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace Vessin {
namespace {

// A scene drawn with most of what a frame can hold: textures, tints with alpha, turned sprites,
// orders in layer, equal orders at different z, the "Grayscale" shader, runs of one texture, a
// UI sprite and a UI text. Everything sits where the editor's central window shows the image
// (80 pixels a unit around the middle of the 1280 x 720 window), on a checkered ground of sky
// blue and sand. The probe says when a frame of it has been shown.
std::string Sprite(const std::string& name, const std::string& texture, float x, float y, float z,
                   float width, float height, float turn, int order, const std::string& tint,
                   const std::string& extra = "")
{
    char text[1024];
    std::snprintf(text, sizeof(text), R"({"Name": "%s", "Tag": "", "Prefab": "", "Components": {
        "Transform": {"Enabled": true, "Position": {"x": %g, "y": %g, "z": %g},
          "Rotation": {"x": 0, "y": 0, "z": %g}, "Scale": {"x": %g, "y": %g, "z": 1}},
        "Sprite": {"Enabled": true, "Texture Name": "%s", "isAnimated": false,
          "Tint Color": %s, "mnOrderInLayer": %d %s}}})",
                  name.c_str(), x, y, z, turn, width, height, texture.c_str(), tint.c_str(), order,
                  extra.c_str());
    return text;
}

std::string Scene()
{
    std::vector<std::string> objects = {
        R"({"Name": "Camera", "Tag": "", "Prefab": "", "Components": {
          "Transform": {"Enabled": true, "Position": {"x": -1, "y": 0, "z": 10},
            "Rotation": {"x": 0, "y": 0, "z": 0}, "Scale": {"x": 1, "y": 1, "z": 1}},
          "Camera": {"Enabled": true, "FarClipPlane": 250, "FieldOfView": 45, "Height": 9,
            "NearClipPlane": 0.01, "Width": 16}},
         "Behaviors": {"Script": [{"Name": "Probe", "Script": "resource/scripts/probe.lua"}]}})",
        Sprite("Ground", "ground", 0, 0, -1, 16, 9, 0, -5, R"({"x": 1, "y": 1, "z": 1, "w": 1})",
               R"(, "mSortingLayer": "Background")"),
        Sprite("Logo", "Logo", -2, 0.5f, 0, 3, 3, 10, 0, R"({"x": 1, "y": 1, "z": 1, "w": 1})"),
        Sprite("Grey", "Logo", 2, 0, 0.5f, 2.5f, 2.5f, -25, 0,
               R"({"x": 1, "y": 1, "z": 1, "w": 1})", R"(, "mShaderName": "Grayscale")"),
        Sprite("Veil", "editor_no_texture", 0.5f, -0.25f, 0, 5, 1, 5, 2,
               R"({"x": 1, "y": 0.2, "z": 0.1, "w": 0.5})"),
        R"({"Name": "Button", "Tag": "", "Prefab": "", "Components": {
          "Transform": {"Enabled": true, "Position": {"x": 120, "y": -50, "z": 0},
            "Rotation": {"x": 0, "y": 0, "z": 0}, "Scale": {"x": 160, "y": 60, "z": 1}},
          "Sprite": {"Enabled": true, "Texture Name": "Button", "isAnimated": false},
          "UI": {"Enabled": true}}})",
        R"({"Name": "Label", "Tag": "", "Prefab": "", "Components": {
          "Transform": {"Enabled": true, "Position": {"x": 360, "y": 280, "z": 0},
            "Rotation": {"x": 0, "y": 0, "z": 0}, "Scale": {"x": 1, "y": 1, "z": 1}},
          "UIText": {"Enabled": true, "mText": "Same pixels", "mColor": {"x": 1, "y": 0.9,
            "z": 0.3, "w": 0.8}, "mfSize": 0.7, "mbStaticText": true, "mfLetterRate": 0.1}}})",
    };
    // A run of one texture through overlapping crates at two depths, tinted with alpha.
    for (int i = 0; i < 8; ++i)
        objects.push_back(
            Sprite("Crate" + std::to_string(i), "box", -3.0f + 0.8f * i, -1.0f + 0.1f * (i % 3),
                   i % 2 ? 0.25f : -0.25f, 1.1f, 1.1f, 7.0f * i, 1,
                   R"({"x": 1, "y": )" + std::to_string(0.5 + 0.06 * i) + R"(, "z": 0.8, "w": )" +
                       std::to_string(0.5 + 0.06 * i) + "}"));
    std::string scene = R"({"Scene": [)";
    for (std::size_t i = 0; i < objects.size(); ++i)
        scene += (i ? ", " : "") + objects[i];
    return scene + "]}";
}

// Says when the scene's scripts have started and when they have run a few updates; what the tests
// compare is the screen once it shows the scene, however many updates came before.
const char* const kProbe = R"(
local updates = 0
function Start() Console.WriteLine("[Probe] started") end
function Update(dt)
    updates = updates + 1
    if updates == 3 then Console.WriteLine("[Probe] shown") end
end
)";

bool Near(const std::array<int, 3>& colour, const std::array<int, 3>& expected)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(colour[c] - expected[c]) > 2)
            return false;
    return true;
}

constexpr std::array<int, 3> kSky{51, 153, 230};
constexpr std::array<int, 3> kSand{230, 200, 60};

// The ground at a spot of the image that nothing else covers: sand through the scene's camera,
// which stands a unit to the left of the editor's, sky blue through the editor's.
bool ShowsTheGameView(const Screenshot& shot)
{
    return Near(shot.Pixel(330, 220), kSand);
}

bool ShowsTheSceneView(const Screenshot& shot)
{
    return Near(shot.Pixel(330, 220), kSky);
}

// Where the editor's central window lets the image through: below its title and text line,
// inside the windows docked around it.
constexpr int kLeft = 300, kTop = 215, kRight = 950, kBottom = 465;

// The scene, its probe and its ground: 16 x 9 squares, a square a unit of the scene.
void WriteScene(const BlackBoxRun& run, const std::string& path)
{
    run.WriteFile(path, Scene());
    run.WriteFile("resource/scripts/probe.lua", kProbe);
    std::vector<unsigned char> pixels;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 16; ++x) {
            const std::array<int, 3>& colour = (x + y) % 2 ? kSand : kSky;
            pixels.insert(pixels.end(), colour.begin(), colour.end());
        }
    const std::string ground = (run.GameDir() / "resource/textures/ground.png").string();
    ASSERT_TRUE(stbi_write_png(ground.c_str(), 16, 9, 3, pixels.data(), 16 * 3));
}

// The game mode's window and the editor's while it plays the same scene show the same image: the
// editor draws only the game view then, as the game does.
TEST(GameViewTest, GameModeShowsThePixelsOfTheEditorsGameView)
{
    if (!HasXdotool())
        GTEST_SKIP() << "xdotool is needed (scripts/deps.sh installs it)";

    Screenshot game;
    {
        PrivateDisplay display;
        ASSERT_TRUE(display.Ready());
        BlackBoxRun run;
        ASSERT_NO_FATAL_FAILURE(WriteScene(run, "resource/scene/logo.scene"));
        run.Start();
        ASSERT_TRUE(run.WaitForOutput("[Probe] shown")) << run.Output();
        EditorUser user;
        game = user.ShotWhen(ShowsTheGameView);
        ASSERT_FALSE(game.Empty()) << "the game never showed its scene";
        run.Signal(SIGTERM);
        EXPECT_EQ(run.Wait(), 0) << run.Output();
    }

    Screenshot editor;
    {
        PrivateDisplay display;
        ASSERT_TRUE(display.Ready());
        BlackBoxRun run;
        ASSERT_NO_FATAL_FAILURE(WriteScene(run, "resource/scene/view.scene"));
        run.Start({"--editor"});
        ASSERT_TRUE(run.WaitForOutput("[Engine] Hardware Threads Supported : ")) << run.Output();
        EditorUser user;
        // The editor's first frames show the empty scene's grey in the middle; the open dialog
        // covers it.
        const auto empty = [](const Screenshot& shot) {
            return Near(shot.Pixel(640, 330), {51, 51, 51});
        };
        ASSERT_TRUE(user.WaitFor(empty));
        ASSERT_TRUE(user.PressUntil("ctrl+o", [&](const Screenshot& shot) { return !empty(shot); }))
            << "the open dialog did not come up";
        user.Type("scene/view.scene");
        ASSERT_TRUE(user.PressUntil("Return", ShowsTheSceneView)) << "the scene did not open\n"
                                                                  << run.Output();
        ASSERT_TRUE(user.PressUntil("F1", [&](const Screenshot&) {
            return run.Output().find("[Probe] started") != std::string::npos;
        })) << run.Output();
        ASSERT_TRUE(run.WaitForOutput("[Probe] shown")) << run.Output();
        editor = user.ShotWhen(ShowsTheGameView);
        ASSERT_FALSE(editor.Empty()) << "the playing editor does not show the game view\n"
                                     << run.Output();
        run.Signal(SIGTERM);
        EXPECT_EQ(run.Wait(), 0) << run.Output();
    }

    const int width = kRight - kLeft;
    const int height = kBottom - kTop;
    EXPECT_TRUE(game.SameArea(editor, kLeft, kTop, width, height));
    // The compared part holds the sprites, not only the ground.
    EXPECT_GT(
        game.Count(kLeft, kTop, width, height,
                   [](const std::array<int, 3>& c) { return !Near(c, kSky) && !Near(c, kSand); }),
        20000);
}

} // namespace
} // namespace Vessin
