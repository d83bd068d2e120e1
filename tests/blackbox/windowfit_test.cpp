// A window smaller than the screen, on a display without a window manager: the full-screen
// request at the start is not carried out, and the window keeps its size and place. The picture
// must fit the window it has, and a click must reach the UI button where it is drawn.

#include "blackbox/blackboxrun.h"
#include "blackbox/editoruser.h"
#include "blackbox/privatedisplay.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

namespace Vessin {
namespace {

using Pixel = std::array<int, 3>;

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
// Not 16:9, so the picture has bands above and below it.
constexpr int kWindowWidth = 1000;
constexpr int kWindowHeight = 700;

// A UI sprite of one colour: a marker in each corner of the 1280 x 720 canvas, and the button.
struct Patch {
    const char* name;
    Pixel colour;
    float x, y, width, height;
};
const Patch kPatches[] = {
    {"TopLeft", {255, 0, 0}, -560, 280, 80, 80},
    {"TopRight", {0, 255, 0}, 560, 280, 80, 80},
    {"BottomLeft", {0, 0, 255}, -560, -280, 80, 80},
    {"BottomRight", {255, 255, 0}, 560, -280, 80, 80},
    {"Button", {255, 0, 255}, 200, -150, 200, 100},
};
const Patch& kButton = kPatches[4];

std::string UIObject(const Patch& patch, const std::string& extra)
{
    return std::string(R"({"Name": ")") + patch.name + R"(", "Tag": "", "Prefab": "",
        "Components": {"Transform": {"Enabled": true, "Position": {"x": )" +
           std::to_string(patch.x) + R"(, "y": )" + std::to_string(patch.y) + R"(, "z": 0},
            "Rotation": {"x": 0, "y": 0, "z": 0}, "Scale": {"x": )" +
           std::to_string(patch.width) + R"(, "y": )" + std::to_string(patch.height) +
           R"(, "z": 1}},
          "Sprite": {"Enabled": true, "Texture Name": "patch_)" +
           patch.name + R"(", "isAnimated": false},
          "UI": {"Enabled": true}})" +
           extra + "}";
}

std::string Scene()
{
    std::string scene = R"({"Scene": [{"Name": "Camera", "Tag": "", "Prefab": "", "Components": {
        "Transform": {"Enabled": true, "Position": {"x": 0, "y": 0, "z": 10},
          "Rotation": {"x": 0, "y": 0, "z": 0}, "Scale": {"x": 1, "y": 1, "z": 1}},
        "Camera": {"Enabled": true, "FarClipPlane": 250, "FieldOfView": 45, "Height": 9,
          "NearClipPlane": 0.01, "Width": 16}}})";
    for (const Patch& patch : kPatches) {
        const bool button = &patch == &kButton;
        scene += ", " + UIObject(patch, button ? R"(, "Behaviors": {"Script": [{"Name": "Button",
            "Script": "resource/scripts/fitbutton.lua"}]})"
                                               : "");
    }
    return scene + "]}";
}

const char* const kButtonScript = R"(
function Start() Console.WriteLine("[Fit] ready") end
function OnMouseDown(object) Console.WriteLine("[Fit] pressed") end
function OnMouseUp(object) Console.WriteLine("[Fit] released") end
)";

bool Near(const Pixel& c, const Pixel& colour)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(c[i] - colour[i]) > 8)
            return false;
    return true;
}

// Where a colour shows on the screen: how many pixels, and their middle.
struct Spot {
    int pixels = 0;
    int x = 0;
    int y = 0;
};

Spot Find(const Screenshot& shot, const Pixel& colour)
{
    Spot spot;
    long sumX = 0;
    long sumY = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (Near(shot.Pixel(x, y), colour)) {
                ++spot.pixels;
                sumX += x;
                sumY += y;
            }
    if (spot.pixels > 0) {
        spot.x = static_cast<int>(sumX / spot.pixels);
        spot.y = static_cast<int>(sumY / spot.pixels);
    }
    return spot;
}

TEST(WindowFitTest, ThePictureFitsTheWindowItHasAndAClickPressesTheDrawnButton)
{
    if (!HasXdotool())
        GTEST_SKIP() << "xdotool is needed (scripts/deps.sh installs it)";
    PrivateDisplay display(std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) +
                           "x24");
    ASSERT_TRUE(display.Ready()) << "Xvfb could not start a display for the test";
    BlackBoxRun run;
    run.WriteFile("config/config.config",
                  R"({"WindowWidth": )" + std::to_string(kWindowWidth) + R"(, "WindowHeight": )" +
                      std::to_string(kWindowHeight) +
                      R"(, "isMaximized": false, "isFullScreen": false})");
    run.WriteFile("resource/scene/logo.scene", Scene());
    run.WriteFile("resource/scripts/fitbutton.lua", kButtonScript);
    for (const Patch& patch : kPatches) {
        const std::string path =
            (run.GameDir() / "resource/textures" / ("patch_" + std::string(patch.name) + ".png"))
                .string();
        const unsigned char rgb[3] = {static_cast<unsigned char>(patch.colour[0]),
                                      static_cast<unsigned char>(patch.colour[1]),
                                      static_cast<unsigned char>(patch.colour[2])};
        ASSERT_TRUE(stbi_write_png(path.c_str(), 1, 1, 3, rgb, 3));
    }
    Xdotool("mousemove 5 5");
    run.Start();
    ASSERT_TRUE(run.WaitForOutput("[Fit] ready")) << run.Output();

    // The picture is the window's width and 16:9, so each marker shows whole, scaled with it.
    const double scale = static_cast<double>(kWindowWidth) / 1280.0;
    Screenshot shot;
    const bool drawn = PollUntil(
        [&] {
            shot = Screenshot::Take(kScreenWidth, kScreenHeight);
            return !shot.Empty() && Find(shot, kButton.colour).pixels > 0;
        },
        EditorUser::kTimeout);
    ASSERT_TRUE(drawn) << "the button was never drawn\n" << run.Output();
    Spot spots[5];
    for (int i = 0; i < 5; ++i) {
        const Patch& patch = kPatches[i];
        spots[i] = Find(shot, patch.colour);
        const double expected = patch.width * scale * patch.height * scale;
        EXPECT_NEAR(spots[i].pixels, expected, expected * 0.1)
            << patch.name << " is cut off or drawn at the wrong scale";
    }
    // The markers span the canvas: 1120 x 560 canvas units between their middles.
    EXPECT_NEAR(spots[1].x - spots[0].x, 1120 * scale, 3);
    EXPECT_NEAR(spots[2].y - spots[0].y, 560 * scale, 3);
    EXPECT_NEAR(spots[3].x - spots[2].x, 1120 * scale, 3);

    const Spot& button = spots[4];
    MovePointerTo(button.x, button.y);
    Xdotool("mousedown 1");
    ASSERT_TRUE(run.WaitForOutput("[Fit] pressed")) << run.Output();
    Xdotool("mouseup 1");
    ASSERT_TRUE(run.WaitForOutput("[Fit] released")) << run.Output();
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(), 0) << run.Output();
}

} // namespace
} // namespace Vessin
