#include "blackbox/blackboxrun.h"

#include "graphics/imagefile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace Vessin {
namespace {

using std::chrono::seconds;

// An X server of the test's own, so that its keys and screenshots never meet the windows of the
// other black-box runs sharing the suite's display. The program and the X tools find it through
// DISPLAY, which is set while the server runs.
class PrivateDisplay {
public:
    PrivateDisplay()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        mPid = fork();
        if (mPid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display number once it accepts connections.
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (mPid > 0 && !number.empty()) {
            setenv("DISPLAY", (":" + number).c_str(), 1);
            mReady = true;
        }
    }
    ~PrivateDisplay()
    {
        if (mPid <= 0)
            return;
        kill(mPid, SIGTERM);
        waitpid(mPid, nullptr, 0);
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool Ready() const { return mReady; }

private:
    pid_t mPid = -1;
    bool mReady = false;
};

// Drives the editor's window the way a user does, through the X server the test runs in.
// A key is held long enough for a slow pass to sample it.
class EditorUser {
public:
    EditorUser()
    {
        Xdo("search --sync --onlyvisible --name Vessin windowfocus --sync");
        Xdo("mousemove 640 360");
    }
    void Press(const std::string& keys) { Xdo("keydown " + keys + " sleep 4 keyup " + keys); }
    void Type(const std::string& text) { Xdo("type --delay 60 '" + text + "'"); }
    static void Pause(double seconds)
    {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }

private:
    static void Xdo(const std::string& arguments)
    {
        const std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
};

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool HasXdotool()
{
    return std::system("command -v xdotool >/dev/null 2>&1") == 0;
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
        run.Start({"--editor"});
        ASSERT_TRUE(run.WaitForOutput("[Engine] Hardware Threads Supported : ", seconds(120)))
            << run.Output();
    }

    void TearDown() override
    {
        if (IsSkipped())
            return;
        run.Signal(SIGTERM);
        EXPECT_EQ(run.Wait(seconds(60)), 0) << run.Output();
    }

    // Built before the run and gone after it: the program ends before its display does.
    PrivateDisplay display;
    BlackBoxRun run;
};

TEST_F(EditorBlackBoxTest, OpenPlayStopRestoresTheSceneAndSaveAsWritesIt)
{
    EditorUser user;
    // Ctrl+O: the dialog starts in the resource folder with the name field taking the keys.
    user.Press("ctrl+o");
    user.Pause(2.0);
    user.Type("scene/first.scene");
    user.Press("Return");
    user.Pause(3.0);

    // F1 plays: the scene's script moves the game on to the second scene.
    user.Press("F1");
    ASSERT_TRUE(run.WaitForOutput("[Fixture] second started", seconds(60))) << run.Output();
    // F1 stops: the scene is back as it was at Play.
    user.Press("F1");
    user.Pause(2.0);

    user.Press("ctrl+shift+s");
    user.Pause(2.0);
    user.Type("restored.scene");
    user.Press("Return");
    ASSERT_TRUE(run.WaitForOutput("Saved Scene as:resource/restored.scene\n", seconds(60)))
        << run.Output();
    const std::string saved = ReadText(run.GameDir() / "resource" / "restored.scene");
    EXPECT_NE(saved.find("First Object"), std::string::npos) << saved << run.Output();
    EXPECT_EQ(saved.find("Second Object"), std::string::npos) << saved;

    // Ctrl+V with nothing copied says so.
    user.Press("ctrl+v");
    EXPECT_TRUE(run.WaitForOutput("[Command System] Copy buffer is empty. Nothing to Paste.\n",
                                  seconds(60)))
        << run.Output();
}

TEST_F(EditorBlackBoxTest, TheScreenShowsTheMenuBarAndTheDockedWindows)
{
    EditorUser::Pause(4.0);
    const std::filesystem::path shot = run.GameDir() / "shot.png";
    const std::string command = "import -window root '" + shot.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << "ImageMagick's import takes the screenshot";
    ImageFile image;
    ASSERT_TRUE(image.Load(shot.string()));
    ASSERT_EQ(image.mWidth, 1280);
    ASSERT_EQ(image.mHeight, 720);
    // The image is decoded bottom row first.
    const auto pixel = [&](int x, int y) {
        const unsigned char* p =
            image.mPixels + ((image.mHeight - 1 - y) * image.mWidth + x) * image.mChannels;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const auto grey = [](const std::array<int, 3>& c, int low, int high) {
        return c[0] >= low && c[0] <= high && c[0] == c[1] && c[1] == c[2];
    };
    // The menu bar across the top, in the GUI's menu bar grey.
    EXPECT_TRUE(grey(pixel(640, 4), 30, 40)) << pixel(640, 4)[0];
    // The docked windows' dark bodies: left column, right column and the bottom area.
    for (auto [x, y] : {std::pair{140, 150}, std::pair{1100, 300}, std::pair{500, 650}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        const auto c = pixel(x, y);
        EXPECT_LT(c[0] + c[1] + c[2], 3 * 30) << c[0] << " " << c[1] << " " << c[2];
    }
    // The centre is left to the scene image, which is not the windows' dark grey.
    const auto centre = pixel(640, 330);
    EXPECT_GT(centre[0] + centre[1] + centre[2], 3 * 30);
}

} // namespace
} // namespace Vessin
