/*
 * Tests reading the window config file and the application system's per-update handling of
 * platform events, focus, mouse wheel, dropped files, client size and full screen. The config test
 * writes each case's text to a file and calls LoadAppConfig. It compares the resulting fields, the
 * returned completeness flag and the last printed line. The other tests run on the engine
 * fixture's fake platform: they queue window events or set its state, run one application update,
 * and read back the platform's recorded calls and the system's fields.
 */
#include "engine/enginefixture.h"

#include "audio/audiosystem.h"
#include "engine/input/inputsystem.h"
#include "objects/scenetestfolder.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <unistd.h>

namespace Vessin {
namespace {

namespace fs = std::filesystem;

// One config file's text, the config expected after loading it, whether the load reports it
// complete, and the final line printed.
struct ConfigCase {
    const char* name;
    const char* text; // null: no file at all
    AppConfig expected;
    bool complete;
    const char* line; // the last line printed
};

TEST(AppConfigTest, ReadsWhatItCanAndReportsTheRest)
{
    // Unreadable fields fall back to 1280 x 720, windowed and not maximised. "only a width" keeps
    // 800 but leaves the height at 720. A wrong-typed width leaves even the valid height 600 at
    // its default. Fractions are cut, so 800.9 becomes 800. Out-of-range sizes fall back to the
    // defaults while the load still counts as complete.
    const ConfigCase cases[] = {
        {"complete",
         R"({"WindowWidth": 800, "WindowHeight": 600, "isMaximized": true, "isFullScreen": false})",
         {800, 600, true, false},
         true,
         "[App][Config] Config File Found !"},
        {"missing file",
         nullptr,
         {1280, 720, false, false},
         false,
         "[App][Config] Serialization : PARSE ERROR ! File is Invalid or Corrupted!"},
        {"empty file",
         "",
         {1280, 720, false, false},
         false,
         "[App][Config] Serialization : PARSE ERROR ! File is Invalid or Corrupted!"},
        {"broken json",
         R"({"WindowWidth": 800,)",
         {1280, 720, false, false},
         false,
         "[App][Config] Serialization : PARSE ERROR ! File is Invalid or Corrupted!"},
        {"only a width",
         R"({"WindowWidth": 800})",
         {800, 720, false, false},
         false,
         "[App][Config] OUT_OF_RANGE ERROR !!"},
        {"fractional width",
         R"({"WindowWidth": 800.9, "WindowHeight": 600.2, "isMaximized": false, "isFullScreen": true})",
         {800, 600, false, true},
         true,
         "[App][Config] Config File Found !"},
        {"width of wrong type",
         R"({"WindowWidth": "x", "WindowHeight": 600, "isMaximized": false, "isFullScreen": false})",
         {1280, 720, false, false},
         false,
         "[App][Config] TYPE ERROR !! A value has the wrong type."},
        {"flag of wrong type",
         R"({"WindowWidth": 900, "WindowHeight": 600, "isMaximized": 1, "isFullScreen": false})",
         {900, 600, false, false},
         false,
         "[App][Config] TYPE ERROR !! A value has the wrong type."},
        {"absurd size",
         R"({"WindowWidth": 1e30, "WindowHeight": -5, "isMaximized": false, "isFullScreen": false})",
         {1280, 720, false, false},
         true,
         "[App][Config] Config File Found !"},
    };
    SceneTestFolder game;
    const fs::path path = "vessin.config";
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first, so a case with no text never reads the file left by the case before it.
        fs::remove(path);
        if (c.text)
            std::ofstream(path) << c.text;
        AppConfig config;
        testing::internal::CaptureStdout();
        bool complete = LoadAppConfig(path.string(), config);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(complete, c.complete);
        EXPECT_EQ(config.windowWidth, c.expected.windowWidth);
        EXPECT_EQ(config.windowHeight, c.expected.windowHeight);
        EXPECT_EQ(config.isMaximized, c.expected.isMaximized);
        EXPECT_EQ(config.isFullScreen, c.expected.isFullScreen);
        ASSERT_FALSE(out.empty());
        // The output ends with a newline, which is dropped before taking the text after the last
        // remaining one. With a single line, rfind gives npos and npos + 1 wraps to 0, so the
        // whole line is kept.
        std::string last = out.substr(0, out.size() - 1);
        last = last.substr(last.rfind('\n') + 1);
        EXPECT_EQ(last, c.line);
        // An incomplete load must not also print the found line anywhere earlier in its output.
        if (!c.complete) {
            EXPECT_EQ(out.find("Config File Found"), std::string::npos);
        }
    }
    fs::remove(path);
}

class ApplicationUpdateTest : public EngineFixture {
protected:
    // One application update at the engine's fixed step, returning what it printed.
    std::string Update()
    {
        testing::internal::CaptureStdout();
        engine->mApplicationSystem->Update(Engine::kFixedStep);
        return testing::internal::GetCapturedStdout();
    }
    static WindowEvent Event(WindowEvent::Type type, int wheel = 0)
    {
        // The file list is left empty; only the file-drop test builds its own event with paths.
        return WindowEvent{type, wheel, {}};
    }
};

TEST_F(ApplicationUpdateTest, WindowIsCentredAndSwitchedToFullScreenAtStart)
{
    ASSERT_GE(platform.calls.size(), 1u);
    // The window is centred on the screen that full screen later fills: (1920 - 1280) / 2 = 320
    // and (1080 - 720) / 2 = 180.
    EXPECT_EQ(platform.calls[0], "CreateMainWindow Vessin 320 180 1280 720");
    EXPECT_TRUE(engine->mApplicationSystem->GetFullScreenStatus());
    EXPECT_EQ(engine->mApplicationSystem->mCmdShow, ApplicationSystem::kShowDefault);
}

TEST_F(ApplicationUpdateTest, QuitClearsRunningAndDrainingGoesOn)
{
    platform.events.push_back(Event(WindowEvent::Type::Quit));
    // This event is queued after the quit, so the expected WM_SIZE line shows the queue is still
    // drained after running is cleared.
    platform.events.push_back(Event(WindowEvent::Type::Sized));
    std::string out = Update();
    EXPECT_FALSE(engine->mIsRunning);
    EXPECT_TRUE(platform.events.empty());
    EXPECT_EQ(out, "[App] WM_SIZE\n");
}

TEST_F(ApplicationUpdateTest, MinimiseMutesAndFocusUnmutes)
{
    platform.focused = false;
    platform.events.push_back(Event(WindowEvent::Type::Minimized));
    std::string out = Update();
    EXPECT_EQ(out, "[App] WM_SIZE\n[App] WM_SIZE : SIZE_MINIMIZED\n");
    EXPECT_TRUE(engine->mAudioSystem->mMuted);

    // No event is queued here; regaining focus alone unmutes on the next update.
    platform.focused = true;
    Update();
    EXPECT_FALSE(engine->mAudioSystem->mMuted) << "a pass with the focus unmutes";
}

TEST_F(ApplicationUpdateTest, FullScreenWithoutFocusMinimises)
{
    // Calls recorded while the engine started are cleared, so only this update's calls are
    // compared.
    platform.calls.clear();
    platform.focused = false;
    Update();
    EXPECT_EQ(platform.calls, std::vector<std::string>{"MinimizeWindow"});

    platform.calls.clear();
    // In window mode the same loss of focus must not minimise.
    engine->mApplicationSystem->SetFullScreen(false);
    Update();
    EXPECT_EQ(std::count(platform.calls.begin(), platform.calls.end(), "MinimizeWindow"), 0);
}

TEST_F(ApplicationUpdateTest, AltTabMinimises)
{
    platform.calls.clear();
    platform.events.push_back(Event(WindowEvent::Type::AltTab));
    Update();
    EXPECT_EQ(platform.calls, std::vector<std::string>{"MinimizeWindow"});
}

TEST_F(ApplicationUpdateTest, WheelDeltaInWholeNotchesLastEventWins)
{
    struct Case {
        std::vector<int> deltas;
        int steps;
    };
    // Deltas come in notches of 120 and are cut toward zero: -240 gives -2, 60 gives 0, and -119
    // gives 0 rather than -1. With 120 then 360 in one update, the result is 3 and not 4, because
    // the last event replaces the earlier one.
    for (const Case& c : {Case{{-240}, -2}, Case{{60}, 0}, Case{{120, 360}, 3}, Case{{-119}, 0}}) {
        for (int delta : c.deltas)
            platform.events.push_back(Event(WindowEvent::Type::MouseWheel, delta));
        Update();
        EXPECT_EQ(engine->mInputSystem->mWheelPending, c.steps);
    }
}

TEST_F(ApplicationUpdateTest, DroppedFilesArePrintedWhole)
{
    // A 600-character path checks that printing does not cut long names.
    std::string longPath = "/tmp/" + std::string(600, 'a') + ".png";
    WindowEvent drop{
        WindowEvent::Type::FilesDropped, 0, {"/tmp/a.scene", "/tmp/b c.lua", longPath}};
    platform.events.push_back(drop);
    std::string out = Update();
    EXPECT_EQ(out, "[App][Drag Drop] DragQueryFile() returned : 3\n"
                   "[App][Drag Drop] : /tmp/a.scene\n"
                   "[App][Drag Drop] : /tmp/b c.lua\n"
                   "[App][Drag Drop] : " +
                       longPath + "\n");
}

TEST_F(ApplicationUpdateTest, ClientSizeFollowsTheWindow)
{
    platform.clientWidth = 1024;
    platform.clientHeight = 768;
    // The client size is read from the platform during the update, not kept from window creation.
    Update();
    EXPECT_EQ(engine->mApplicationSystem->width, 1024);
    EXPECT_EQ(engine->mApplicationSystem->height, 768);
}

// The client size is asked for right after each request, not only at the next update, so a
// script that reads "Window.width" after a request reads the window's answer.
TEST_F(ApplicationUpdateTest, ClientSizeIsAskedAfterEveryRequest)
{
    ApplicationSystem& app = *engine->mApplicationSystem;
    // The engine's start already asked for full screen, so the width is the screen's before any
    // request here.
    EXPECT_EQ(app.width, platform.screenWidth) << "the start's full-screen request";
    const struct {
        const char* name;
        std::function<void()> request;
        int width, height;
    } requests[] = {
        {"leaving full screen", [&] { app.SetFullScreen(false); }, 1280, 720},
        {"toggling to full screen", [&] { app.ToggleFullScreen(); }, 1920, 1080},
        {"toggling back", [&] { app.ToggleFullScreen(); }, 1280, 720},
        {"maximising (the window system makes it 1600 x 900)",
         [&] {
             // The platform's answer is set before the request, so the size read right after
             // maximising is 1600 x 900.
             platform.clientWidth = 1600;
             platform.clientHeight = 900;
             app.MaximizeWindow();
         },
         1600, 900},
    };
    for (const auto& r : requests) {
        SCOPED_TRACE(r.name);
        // No update runs between the request and the check, so the size must have been read within
        // the request itself.
        r.request();
        EXPECT_EQ(app.width, r.width);
        EXPECT_EQ(app.height, r.height);
    }
}

TEST_F(ApplicationUpdateTest, FullScreenSwitchesAndReportsRepeats)
{
    ApplicationSystem& app = *engine->mApplicationSystem;
    testing::internal::CaptureStdout();
    // The application starts in full screen, so this repeat only prints and changes nothing.
    app.SetFullScreen(true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[App] Already in Full Screen Mode!\n");

    app.SetFullScreen(false);
    EXPECT_FALSE(platform.fullScreen);
    EXPECT_FALSE(platform.resizable) << "leaving full screen gives a window without sizing border";
    testing::internal::CaptureStdout();
    app.SetFullScreen(false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[App] Already in Window Mode!\n");

    // Toggling flips both the system's flag and the platform's window.
    app.ToggleFullScreen();
    EXPECT_TRUE(app.GetFullScreenStatus());
    EXPECT_TRUE(platform.fullScreen);
    app.ToggleFullScreen();
    EXPECT_FALSE(app.GetFullScreenStatus());
    EXPECT_FALSE(platform.fullScreen);
}

TEST_F(ApplicationUpdateTest, UnreadableDisplayKeepsTheFlagAndTheWindow)
{
    ApplicationSystem& app = *engine->mApplicationSystem;
    app.SetFullScreen(false);
    // With the display unreadable, the toggle still sets the flag, but the platform's window stays
    // out of full screen.
    platform.canReadDisplay = false;
    app.ToggleFullScreen();
    EXPECT_TRUE(app.GetFullScreenStatus());
    EXPECT_FALSE(platform.fullScreen);
}

} // namespace
} // namespace Vessin
