#include "blackbox/blackboxrun.h"
#include "blackbox/editoruser.h"
#include "blackbox/privatedisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Vessin {
namespace {

// A camera and a 200 x 200 pixel UI square in the middle of the 1280 x 720 window, with a script.
const char* const kButtonScene = R"({"Scene": [
  {"Name": "Camera", "Tag": "", "Prefab": "", "Components": {
    "Transform": {"Enabled": true, "Position": {"x": 0, "y": 0, "z": 10},
      "Rotation": {"x": 0, "y": 0, "z": 0}, "Scale": {"x": 1, "y": 1, "z": 1}},
    "Camera": {"Enabled": true, "FarClipPlane": 250, "FieldOfView": 45, "Height": 9,
      "NearClipPlane": 0.01, "Width": 16}}},
  {"Name": "Button", "Tag": "", "Prefab": "", "Components": {
    "Transform": {"Enabled": true, "Position": {"x": 0, "y": 0, "z": 0},
      "Rotation": {"x": 0, "y": 0, "z": 0}, "Scale": {"x": 200, "y": 200, "z": 1}},
    "UI": {"Enabled": true}},
   "Behaviors": {"Script": [{"Name": "Button", "Script": "resource/scripts/button.lua"}]}}]})";

// Prints each hook once per hover or press ("Over" and "Drag" come at every step); "Down" fails
// after printing, which must leave "Drag" and the later hooks running. Leaving the square ends
// the game.
const char* const kButtonScript = R"(
local printed = {}
local function Note(name, object, ...)
    if not printed[name] then
        Console.WriteLine("[Mouse] " .. name .. " " .. tostring(object ~= nil))
        printed[name] = true
    end
    for _, again in ipairs({...}) do printed[again] = nil end
end
function Start() Console.WriteLine("[Mouse] Ready") end
function OnMouseEnter(object) Note("Enter", object, "Exit") end
function OnMouseOver(object) Note("Over", object) end
function OnMouseDown(object)
    Note("Down", object, "Up")
    error("down failed")
end
function OnMouseDrag(object) Note("Drag", object) end
function OnMouseUp(object) Note("Up", object, "Down", "Drag") end
function OnMouseExit(object)
    Note("Exit", object, "Enter", "Over")
    Engine.ExitGame()
end
)";

// The output lines that begin with one of the prefixes or hold the text, in order.
std::vector<std::string> Lines(const std::string& output, const std::vector<std::string>& prefixes,
                               const std::string& text = "")
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        const bool prefixed =
            std::any_of(prefixes.begin(), prefixes.end(),
                        [&](const std::string& prefix) { return line.rfind(prefix, 0) == 0; });
        if (prefixed || (!text.empty() && line.find(text) != std::string::npos))
            lines.push_back(line);
    }
    return lines;
}

// The game on an X server of its own, driven with xdotool.
class UIMouseTest : public ::testing::Test {
protected:
    // Starts the game with the pointer in the top-left corner; true once it prints the text.
    bool StartAndWaitFor(const std::string& text)
    {
        if (!server.Ready())
            return false;
        Xdotool("mousemove 5 5");
        run.Start();
        return run.WaitForOutput(text);
    }

    // Moves onto (x, y), presses and releases the left button, each once the game has printed
    // its answer to the one before.
    void ClickAt(int x, int y, const std::vector<std::string>& answers)
    {
        const std::vector<std::string> actions = {"", "mousedown 1", "mouseup 1"};
        for (std::size_t i = 0; i < actions.size(); ++i) {
            if (i == 0)
                MovePointerTo(x, y);
            else
                Xdotool(actions[i]);
            ASSERT_TRUE(run.WaitForOutput(answers[i])) << run.Output();
        }
    }

    PrivateDisplay server;
    BlackBoxRun run;
};

TEST_F(UIMouseTest, HooksFollowThePointerAndAFailingHookStopsNothing)
{
    run.WriteFile("resource/scene/logo.scene", kButtonScene);
    run.WriteFile("resource/scripts/button.lua", kButtonScript);
    ASSERT_TRUE(StartAndWaitFor("[Mouse] Ready")) << run.Output();
    ClickAt(640, 360, {"[Mouse] Over", "[Mouse] Drag", "[Mouse] Up"});
    MovePointerTo(40, 60);
    EXPECT_EQ(run.Wait(), 0) << run.Output();

    const std::vector<std::string> expected = {
        "[Mouse] Ready",         "[Mouse] Enter true",
        "[Mouse] Over true",     "[Mouse] Down true",
        "SCRIPT: runtime error", "\tresource/scripts/button.lua:15: down failed",
        "[Mouse] Drag true",     "[Mouse] Up true",
        "[Mouse] Exit true",
    };
    // One press calls "OnMouseDown" once, so its error comes once however many steps a pass takes.
    EXPECT_EQ(Lines(run.Output(), {"[Mouse] ", "SCRIPT: "}, ": down failed"), expected)
        << run.Output();
}

// The shipped title's start button answers the pointer once per hover and once per click.
TEST_F(UIMouseTest, ShippedTitleButtonAnswersHoverAndClick)
{
    std::filesystem::copy_file(run.GameDir() / "resource/scene/title.scene",
                               run.GameDir() / "resource/scene/logo.scene",
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(StartAndWaitFor("[Title] Welcome to Vessin")) << run.Output();
    // The button spans x 520 to 760 and y 550 to 610 of the 1280 x 720 window.
    ClickAt(640, 580,
            {"[Button] Pointer over Start", "[Button] Start pressed", "[Button] Start clicked"});
    MovePointerTo(640, 180);
    ASSERT_TRUE(run.WaitForOutput("[Button] Pointer left Start")) << run.Output();
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(), 0) << run.Output();
    EXPECT_EQ(Lines(run.Output(), {"[Button] "}),
              (std::vector<std::string>{"[Button] Pointer over Start", "[Button] Start pressed",
                                        "[Button] Start clicked", "[Button] Pointer left Start"}));
}

// Without the font file the start reports the font and every glyph, and goes on. The glyph line
// comes 128 times in a row: the first ten are shown, the rest counted.
TEST(UIFontTest, MissingFontIsReportedAndTheStartGoesOn)
{
    BlackBoxRun run;
    std::filesystem::remove(run.GameDir() / "resource/font/Vessinfont.ttf");
    const std::string output = run.RunUntilStartedThenStop();
    EXPECT_NE(output.find("Graphics : Success! FT_Init_FreeType\n"), std::string::npos) << output;
    std::size_t fontErrors = 0;
    std::size_t glyphErrors = 0;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        fontErrors += line == "ERROR::FREETYPE: Failed to load font";
        glyphErrors += line == "ERROR::FREETYTPE: Failed to load Glyph";
    }
    EXPECT_EQ(fontErrors, 1u) << output;
    EXPECT_EQ(glyphErrors, 10u) << output;
    EXPECT_NE(output.find("[Log] A repeated line, written 128 times in all, 118 not shown: "
                          "ERROR::FREETYTPE: Failed to load Glyph\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("FontManager::Init() : "), std::string::npos) << output;
}

} // namespace
} // namespace Vessin
