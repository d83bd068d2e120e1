// The editor as a user drives it, through the keyboard and the mouse of an X server of the test's
// own, judged by the screen, the console and the saved files. Every step waits for what it checks;
// none waits for a fixed time.

#include "blackbox/blackboxrun.h"
#include "blackbox/editoruser.h"
#include "blackbox/privatedisplay.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace Vessin {
namespace {

namespace fs = std::filesystem;
using Pixel = std::array<int, 3>;

// Where the editor draws what the tests look at and click, on its 1280 x 720 window.
constexpr int kHierarchyRowX = 70;
constexpr int kHierarchyFirstRowY = 53;
constexpr int kHierarchyRowHeight = 17;
constexpr int kInspectorNameX = 1070;
constexpr int kInspectorNameY = 73;
constexpr int kToolbarY = 9;
// The tool bar moves sideways with the width of the frame time's digits before it.
constexpr int kLoadFromX = 1075;
constexpr int kPlayX = 751;
constexpr int kPlayWidth = 48;
constexpr int kConfirmSaveX = 559;
constexpr int kConfirmSaveY = 378;
// The script inspector's path line, under the transform, for an object with one script.
constexpr int kScriptPathX = 1100;
constexpr int kScriptPathY = 296;

// The title bar colour of the window that has the focus.
bool TitleBlue(const Pixel& c)
{
    return c[0] < 70 && c[2] > 100;
}

// A modal popup dims everything behind it, the hierarchy's empty body among it.
bool Dimmed(const Screenshot& shot)
{
    return shot.Pixel(140, 200)[0] > 50;
}

bool FileDialogShown(const Screenshot& shot)
{
    return Dimmed(shot) && TitleBlue(shot.Pixel(640, 160));
}

bool ConfirmationShown(const Screenshot& shot)
{
    return Dimmed(shot) && TitleBlue(shot.Pixel(600, 334));
}

// The hierarchy's row (from 0) shows a name.
bool RowHasText(const Screenshot& shot, int row)
{
    const int y = kHierarchyFirstRowY - 7 + row * kHierarchyRowHeight;
    return shot.Count(20, y, 250, 14,
                      [](const Pixel& c) { return c[0] > 150 && c[1] > 150 && c[2] > 150; }) > 20;
}

// No popup, and the hierarchy shows one object, as after opening one of the fixture's scenes.
bool OneObjectShown(const Screenshot& shot)
{
    return !Dimmed(shot) && RowHasText(shot, 0) && !RowHasText(shot, 1);
}

// The inspector shows an object: its green "Game Object" heading.
bool Inspecting(const Screenshot& shot)
{
    return shot.Count(965, 46, 100, 14,
                      [](const Pixel& c) { return c[1] > 150 && c[0] < 100 && c[2] < 100; }) > 20;
}

// What the editor shows as it starts: its menu bar, the docked windows and the scene image.
void ExpectTheMenuBarAndTheDockedWindows(const Screenshot& shot)
{
    ASSERT_FALSE(shot.Empty()) << "the X server's screen can be read";
    const auto grey = [](const Pixel& c, int low, int high) {
        return c[0] >= low && c[0] <= high && c[0] == c[1] && c[1] == c[2];
    };
    // The menu bar across the top, in the GUI's menu bar grey.
    EXPECT_TRUE(grey(shot.Pixel(640, 4), 30, 40)) << shot.Pixel(640, 4)[0];
    // The docked windows' dark bodies: left column, right column and the bottom area.
    for (auto [x, y] : {std::pair{140, 150}, std::pair{1100, 300}, std::pair{500, 650}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        const Pixel c = shot.Pixel(x, y);
        EXPECT_LT(c[0] + c[1] + c[2], 3 * 30) << c[0] << " " << c[1] << " " << c[2];
    }
    // The centre is left to the scene image, which is not the windows' dark grey.
    const Pixel centre = shot.Pixel(640, 330);
    EXPECT_GT(centre[0] + centre[1] + centre[2], 3 * 30);
}

// A scene of one object with a transform and one script.
std::string OneObjectScene(const std::string& name, const std::string& script)
{
    return R"({"Scene": [{"Name": ")" + name + R"(", "Tag": "", "Prefab": "",
        "Components": {"Transform": {"Enabled": true, "Position": {"x": 0, "y": 0, "z": 0},
            "Rotation": {"x": 0, "y": 0, "z": 0}, "Scale": {"x": 1, "y": 1, "z": 1}}},
        "Behaviors": {"Script": [{"Name": ")" +
           name + R"(", "Script": ")" + script + R"("}]}}]})";
}

class EditorBlackBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HasXdotool())
            GTEST_SKIP() << "xdotool is not installed (scripts/deps.sh installs it)";
        ASSERT_TRUE(display.Ready()) << "Xvfb could not start a display for the test";
        // Playing the first scene moves the game on to the second.
        run.WriteFile("resource/scene/first.scene",
                      OneObjectScene("First Object", "resource/scene/first.lua"));
        run.WriteFile("resource/scene/first.lua", R"(
function Start() Console.WriteLine("[Fixture] first started") end
function Update(dt) SceneManager:ChangeScene("resource/scene/second.scene") end
)");
        run.WriteFile("resource/scene/second.scene",
                      OneObjectScene("Second Object", "resource/scene/second.lua"));
        run.WriteFile("resource/scene/second.lua",
                      R"(function Start() Console.WriteLine("[Fixture] second started") end)");
        run.WriteFile("resource/scene/third.scene",
                      OneObjectScene("Third Object", "resource/scene/third.lua"));
        run.WriteFile("resource/scene/third.lua",
                      R"(function Start() Console.WriteLine("[Fixture] third started") end)");
        run.Start({"--editor"});
        ASSERT_TRUE(run.WaitForOutput("[Engine] Hardware Threads Supported : ")) << run.Output();
        user = std::make_unique<EditorUser>();
        ASSERT_TRUE(user->WaitForPasses(2));
        stopped = Screenshot::Take();
    }

    void TearDown() override
    {
        if (IsSkipped())
            return;
        run.Signal(SIGTERM);
        EXPECT_EQ(run.Wait(), 0) << run.Output();
    }

    fs::path Resource(const std::string& path) const { return run.GameDir() / "resource" / path; }

    // Waits until the file under the resource folder holds the text, as a save writes it.
    bool SavedWith(const std::string& path, const std::string& text) const
    {
        return PollUntil(
            [&] { return ReadWholeFile(Resource(path)).find(text) != std::string::npos; },
            EditorUser::kTimeout);
    }

    // The tool bar shows PLAY, as when the editor started: the scene is not playing.
    bool Stopped(const Screenshot& shot) const
    {
        return shot.Shows(stopped, kPlayX, kToolbarY - 7, kPlayWidth, 15, 80);
    }

    // Types the path, relative to the resource folder, into the file dialog that was just asked for,
    // and confirms it.
    void ChooseFile(const std::string& path)
    {
        ASSERT_TRUE(user->WaitFor(FileDialogShown)) << run.Output();
        // The name field takes the keyboard in the first pass with no key held, from the next on.
        user->WaitForPasses(3);
        user->Type(path);
        ASSERT_TRUE(user->PressUntil("Return", [](const Screenshot& shot) {
            return !FileDialogShown(shot);
        })) << run.Output();
    }

    // Ctrl+O and the path.
    void OpenWithKeys(const std::string& path)
    {
        ASSERT_TRUE(user->PressUntil("ctrl+o", FileDialogShown)) << run.Output();
        ASSERT_NO_FATAL_FAILURE(ChooseFile(path));
    }

    // Opens a scene while nothing is unsaved; the hierarchy shows its one object.
    void OpenScene(const std::string& path)
    {
        ASSERT_NO_FATAL_FAILURE(OpenWithKeys(path));
        ASSERT_TRUE(user->WaitFor(OneObjectShown)) << run.Output();
    }

    // Selects the hierarchy's row; the inspector shows the object.
    void SelectRow(int row)
    {
        user->Click(kHierarchyRowX, kHierarchyFirstRowY + row * kHierarchyRowHeight);
        ASSERT_TRUE(user->WaitFor(Inspecting)) << run.Output();
    }

    // Selects the only object, copies it and pastes it: the clone is a second row.
    void CopyAndPasteTheObject()
    {
        ASSERT_NO_FATAL_FAILURE(SelectRow(0));
        user->Press("ctrl+c");
        ASSERT_TRUE(user->PressUntil("ctrl+v", [](const Screenshot& shot) {
            return RowHasText(shot, 1);
        })) << run.Output();
    }

    // F1 until the tool bar shows STOP (playing) or PLAY (stopped).
    void PressF1Until(bool playing)
    {
        ASSERT_TRUE(user->PressUntil("F1", [this, playing](const Screenshot& shot) {
            return Stopped(shot) != playing;
        })) << run.Output();
    }

    // F1 plays the first scene, whose script moves the game on to the second.
    void PlayFirstScene()
    {
        ASSERT_NO_FATAL_FAILURE(PressF1Until(true));
        ASSERT_TRUE(run.WaitForOutput("[Fixture] second started")) << run.Output();
    }

    void Stop() { ASSERT_NO_FATAL_FAILURE(PressF1Until(false)); }

    // Ctrl+V with nothing copied says so.
    void ExpectNothingToPaste()
    {
        user->Press("ctrl+v");
        EXPECT_TRUE(run.WaitForOutput("[Command System] Copy buffer is empty. Nothing to Paste.\n"))
            << run.Output();
    }

    // Answers the confirmation with Save once it shows.
    void ConfirmSave()
    {
        ASSERT_TRUE(user->WaitFor(ConfirmationShown)) << "no confirmation was asked for\n"
                                                      << run.Output();
        user->Click(kConfirmSaveX, kConfirmSaveY);
    }

    // Built before the run and gone after it: the program ends before its display does.
    PrivateDisplay display;
    BlackBoxRun run;
    std::unique_ptr<EditorUser> user;
    Screenshot stopped;
};

// The screen as the editor starts, then a round trip through play. One program start serves both.
TEST_F(EditorBlackBoxTest, TheDockedWindowsShowAndOpenPlayStopRestoresTheSceneAndSaveAsWritesIt)
{
    ASSERT_NO_FATAL_FAILURE(ExpectTheMenuBarAndTheDockedWindows(stopped));

    ASSERT_NO_FATAL_FAILURE(OpenScene("scene/first.scene"));
    ASSERT_NO_FATAL_FAILURE(PlayFirstScene());
    ASSERT_NO_FATAL_FAILURE(Stop());

    ASSERT_TRUE(user->PressUntil("ctrl+shift+s", FileDialogShown)) << run.Output();
    ASSERT_NO_FATAL_FAILURE(ChooseFile("restored.scene"));
    ASSERT_TRUE(run.WaitForOutput("Saved Scene as:resource/restored.scene\n")) << run.Output();
    const std::string saved = ReadWholeFile(Resource("restored.scene"));
    EXPECT_NE(saved.find("First Object"), std::string::npos) << saved << run.Output();
    EXPECT_EQ(saved.find("Second Object"), std::string::npos) << saved;

    ExpectNothingToPaste();
}

TEST_F(EditorBlackBoxTest, APasteOutlivesPlayAndStopSoOpeningAsksFirstAndEmptiesTheCopyBuffer)
{
    ASSERT_NO_FATAL_FAILURE(OpenScene("scene/first.scene"));
    ASSERT_NO_FATAL_FAILURE(CopyAndPasteTheObject());
    ASSERT_NO_FATAL_FAILURE(PlayFirstScene());
    ASSERT_NO_FATAL_FAILURE(Stop());

    ASSERT_NO_FATAL_FAILURE(OpenWithKeys("scene/second.scene"));
    ASSERT_NO_FATAL_FAILURE(ConfirmSave());
    ASSERT_TRUE(SavedWith("scene/first.scene", "First Object Clone"))
        << ReadWholeFile(Resource("scene/first.scene"));
    ASSERT_TRUE(user->WaitFor(OneObjectShown)) << "the second scene is open";
    // What was copied belongs to the scene that was closed.
    ExpectNothingToPaste();
}

TEST_F(EditorBlackBoxTest, AfterASaveNeitherPlayNorStopLeavesAnythingUnsaved)
{
    ASSERT_NO_FATAL_FAILURE(OpenScene("scene/first.scene"));
    ASSERT_NO_FATAL_FAILURE(CopyAndPasteTheObject());
    user->Press("ctrl+s");
    ASSERT_TRUE(SavedWith("scene/first.scene", "First Object Clone"));
    ASSERT_NO_FATAL_FAILURE(PlayFirstScene());
    ASSERT_NO_FATAL_FAILURE(Stop());

    // Nothing to confirm: the second scene opens at once.
    ASSERT_NO_FATAL_FAILURE(OpenScene("scene/second.scene"));
}

TEST_F(EditorBlackBoxTest, AnInspectorEditIsUnsavedSoLoadFromAsksFirst)
{
    ASSERT_NO_FATAL_FAILURE(OpenScene("scene/first.scene"));
    ASSERT_NO_FATAL_FAILURE(SelectRow(0));
    user->Click(kInspectorNameX, kInspectorNameY);
    user->Press("ctrl+a");
    user->Type("Renamed Object");
    // Enter ends the edit, which becomes one undo step.
    user->Press("Return");

    user->Click(kLoadFromX, kToolbarY);
    ASSERT_NO_FATAL_FAILURE(ChooseFile("scene/second.scene"));
    ASSERT_NO_FATAL_FAILURE(ConfirmSave());
    EXPECT_TRUE(SavedWith("scene/first.scene", "Renamed Object"))
        << ReadWholeFile(Resource("scene/first.scene")) << run.Output();
}

TEST_F(EditorBlackBoxTest, OpeningWhilePlayingStopsFirstAndSavesGoToTheOpenedFile)
{
    ASSERT_NO_FATAL_FAILURE(OpenScene("scene/first.scene"));
    ASSERT_NO_FATAL_FAILURE(PlayFirstScene());
    ASSERT_NO_FATAL_FAILURE(OpenWithKeys("scene/third.scene"));
    ASSERT_TRUE(user->WaitFor([this](const Screenshot& shot) {
        return Stopped(shot) && OneObjectShown(shot);
    })) << "the game stopped and the third scene is open\n"
        << run.Output();

    // The scene on screen is the third one: it plays, and Ctrl+S writes it to its own file.
    ASSERT_NO_FATAL_FAILURE(PressF1Until(true));
    ASSERT_TRUE(run.WaitForOutput("[Fixture] third started")) << run.Output();
    ASSERT_NO_FATAL_FAILURE(Stop());
    const fs::path third = Resource("scene/third.scene");
    const fs::file_time_type written = fs::last_write_time(third);
    user->Press("ctrl+s");
    ASSERT_TRUE(
        PollUntil([&] { return fs::last_write_time(third) != written; }, EditorUser::kTimeout));
    const std::string saved = ReadWholeFile(third);
    EXPECT_NE(saved.find("Third Object"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("First Object"), std::string::npos) << saved;
    EXPECT_NE(ReadWholeFile(Resource("scene/first.scene")).find("First Object"), std::string::npos);
}

TEST_F(EditorBlackBoxTest, AnOpenThatStopsHalfWayLeavesTheSceneSoASaveRewritesItsOwnFile)
{
    // Valid JSON whose second object's rigid body lacks its keys: the load stops after the first.
    run.WriteFile("resource/scene/halfread.scene", R"({"Scene": [
        {"Name": "Read Object", "Tag": "", "Prefab": "", "Components": null},
        {"Name": "Broken Object", "Tag": "", "Prefab": "",
         "Components": {"Rigidbody": {"Enabled": true}}}]})");
    ASSERT_NO_FATAL_FAILURE(OpenScene("scene/first.scene"));
    // The file as the editor writes it, so that the last save can be compared byte for byte.
    const fs::path first = Resource("scene/first.scene");
    const std::string fixture = ReadWholeFile(first);
    user->Press("ctrl+s");
    ASSERT_TRUE(PollUntil([&] { return ReadWholeFile(first) != fixture; }, EditorUser::kTimeout));
    const std::string saved = ReadWholeFile(first);
    const fs::file_time_type written = fs::last_write_time(first);

    ASSERT_NO_FATAL_FAILURE(OpenWithKeys("scene/halfread.scene"));
    ASSERT_TRUE(run.WaitForOutput("[Serialization][ERROR] Deserialization Error! Out of Range!"))
        << run.Output();
    user->Press("ctrl+s");
    ASSERT_TRUE(
        PollUntil([&] { return fs::last_write_time(first) != written; }, EditorUser::kTimeout))
        << "Ctrl+S saves the scene that stayed to its own file\n"
        << run.Output();
    EXPECT_EQ(ReadWholeFile(first), saved) << "the first scene's file lost its objects";
    EXPECT_NE(run.Output().find("scene/halfread.scene could not be read whole: the scene stays "
                                "as it was."),
              std::string::npos)
        << run.Output();
}

// The editor playing a scene whose every pass waits for the next line of a pipe that a clock
// writes five times a second (the program's standard input), so that it draws five frames a
// second at most however fast the machine is, with a stand-in text editor on the PATH that writes
// down what it was asked to open.
class SlowEditorTest : public EditorBlackBoxTest {
protected:
    void SetUp() override
    {
        const fs::path tools = run.GameDir().parent_path() / "tools";
        fs::create_directories(tools);
        opened = tools / "opened.txt";
        const fs::path code = tools / "code";
        std::ofstream(code) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << opened.string() << "'\n";
        fs::permissions(code, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        previousPath = path ? path : "";
        setenv("PATH", (tools.string() + ":" + previousPath).c_str(), 1);
        run.WriteFile("resource/scene/slow.scene",
                      OneObjectScene("Slow Object", "resource/scene/slow.lua"));
        run.WriteFile("resource/scene/slow.lua", R"(
function Start() Console.WriteLine("[Fixture] slow started") end
function PausedUpdate(dt) io.read("*l") end
)");
        const fs::path fifo = run.GameDir() / "resource/ticks.fifo";
        StartTicks(fifo);
        // The program takes its standard input from this process when it starts.
        const int input = dup(STDIN_FILENO);
        const int ticks = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(ticks, 0) << fifo;
        dup2(ticks, STDIN_FILENO);
        close(ticks);
        EditorBlackBoxTest::SetUp();
        dup2(input, STDIN_FILENO);
        close(input);
    }

    void TearDown() override
    {
        EditorBlackBoxTest::TearDown();
        if (ticker > 0) {
            kill(ticker, SIGKILL);
            waitpid(ticker, nullptr, 0);
        }
        setenv("PATH", previousPath.c_str(), 1);
    }

    void StartTicks(const fs::path& fifo)
    {
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << fifo;
        const std::string loop = "exec > '" + fifo.string() + "'; while sleep 0.2; do echo; done";
        const char* argv[] = {"sh", "-c", loop.c_str(), nullptr};
        ASSERT_EQ(posix_spawnp(&ticker, "sh", nullptr, nullptr, const_cast<char* const*>(argv),
                               environ),
                  0);
    }

    fs::path opened;
    std::string previousPath;
    pid_t ticker = 0;
};

// Presses and releases that come quicker than the frames all reach the GUI: a tap of Return
// confirms the file dialog, and two quick clicks on the script's path are a double-click, which
// opens the script in the text editor.
TEST_F(SlowEditorTest, TapsAndDoubleClicksQuickerThanAFrameAreNotLost)
{
    ASSERT_NO_FATAL_FAILURE(OpenScene("scene/slow.scene"));
    ASSERT_NO_FATAL_FAILURE(PressF1Until(true));
    ASSERT_TRUE(run.WaitForOutput("[Fixture] slow started")) << run.Output();
    ASSERT_NO_FATAL_FAILURE(SelectRow(0));

    MovePointerTo(kScriptPathX, kScriptPathY);
    user->WaitForPasses(2);
    Xdotool("click --repeat 2 --delay 30 1");
    EXPECT_TRUE(PollUntil(
        [&] { return ReadWholeFile(opened).find("resource/scene/slow.lua") != std::string::npos; },
        EditorUser::kTimeout))
        << "the double-click did not open the script\n"
        << run.Output();

    ASSERT_TRUE(user->PressUntil("ctrl+o", FileDialogShown)) << run.Output();
    user->WaitForPasses(3);
    user->Type("scene/first.scene");
    Xdotool("key Return");
    // Opening stops the game first.
    EXPECT_TRUE(user->WaitFor([this](const Screenshot& shot) {
        return !FileDialogShown(shot) && Stopped(shot) && OneObjectShown(shot);
    })) << "the tap of Return did not confirm the dialog\n"
        << run.Output();
}

} // namespace
} // namespace Vessin
