/*
 * Loads the window settings from a JSON file, creates and shows the main window through the
 * Platform, and pumps its events on each update. Init reads gAppConfig before making the window,
 * centres it on the screen, and on failure tells the engine it cannot start. Update drains
 * PollEvent into HandleEvent, which stops the run, mutes on minimise, passes wheel steps to input
 * and dispatches dropped files as an event; Update then refreshes the cached client size. Entering
 * full screen saves the window placement and leaving restores it, with the size refreshed after
 * each change.
 */
#include "engine/applicationsystem.h"

#include "audio/audiosystem.h"
#include "engine/assertreport.h"
#include "engine/engine.h"
#include "engine/events/eventmanager.h"
#include "engine/events/filesystemevents.h"
#include "engine/files/datafile.h"
#include "engine/input/inputsystem.h"
#include "engine/profilescope.h"

#include <nlohmann/json.hpp>

#include <iostream>

namespace Vessin {

AppConfig gAppConfig;
const std::string AppConfigPath = "config/config.config";

namespace {

constexpr int kMinWindowSize = 64;
constexpr int kMaxWindowSize = 16384;

// A size accepts any number (fractions truncated toward zero) or a boolean; one outside
// the sane range keeps the default.
void ReadWindowSize(const nlohmann::json& file, const char* key, int& size, int fallback)
{
    // at throws out_of_range for a missing key, and get<double> throws type_error for a string;
    // LoadAppConfig catches both.
    const nlohmann::json& value = file.at(key);
    // A boolean reads as 1 or 0, both below the minimum, so it always ends at the fallback.
    double number = value.is_boolean() ? (value.get<bool>() ? 1.0 : 0.0) : value.get<double>();
    // The upper bound is exclusive at 16385, so 16384.9 truncates to 16384; 800.7 gives 800, 63.9
    // gives the fallback, and NaN fails both tests and gives the fallback too.
    if (number >= kMinWindowSize && number < kMaxWindowSize + 1.0) {
        size = static_cast<int>(number);
        return;
    }
    std::cout << "[App][Config] " << key << " is outside " << kMinWindowSize << " to "
              << kMaxWindowSize << ", using " << fallback << std::endl;
    size = fallback;
}

} // namespace

bool LoadAppConfig(const std::string& path, AppConfig& config)
{
    // A fresh AppConfig supplies the fallback sizes, whatever the passed config already holds.
    const AppConfig defaults;
    nlohmann::json file;
    std::string error;
    // On a read or parse failure the config is left untouched.
    if (!ReadJsonFile(path, file, error)) {
        std::cout << path << " : " << error << std::endl;
        std::cout << "[App][Config] Serialization : PARSE ERROR ! File is Invalid or Corrupted!"
                  << std::endl;
        return false;
    }
    // Keys are written one by one, so a throw partway through leaves the earlier fields with their
    // new values.
    try {
        ReadWindowSize(file, "WindowWidth", config.windowWidth, defaults.windowWidth);
        ReadWindowSize(file, "WindowHeight", config.windowHeight, defaults.windowHeight);
        config.isMaximized = file.at("isMaximized").get<bool>();
        config.isFullScreen = file.at("isFullScreen").get<bool>();
        std::cout << "[App][Config] Config File Found !" << std::endl;
        return true;
    } catch (const nlohmann::json::out_of_range& e) {
        std::cout << e.what() << std::endl;
        std::cout << "[App][Config] OUT_OF_RANGE ERROR !!" << std::endl;
    } catch (const nlohmann::json::type_error& e) {
        std::cout << e.what() << std::endl;
        std::cout << "[App][Config] TYPE ERROR !! A value has the wrong type." << std::endl;
    } catch (const std::exception& e) {
        std::cout << e.what() << std::endl;
        std::cout << "[App][Config] Serialization : PARSE ERROR ! File is Invalid or Corrupted!"
                  << std::endl;
    }
    return false;
}

ApplicationSystem::ApplicationSystem(Platform& platform, std::vector<std::string> commandLine)
    : mCmdLine(std::move(commandLine)), mPlatform(platform)
{
}

void ApplicationSystem::Init()
{
    std::cout << "[App] Initializing !" << std::endl;
    if (!gEngine)
        std::cerr << "[App] gEngine is nullptr !" << std::endl;

    // The result is not checked; on failure gAppConfig keeps what it held, the defaults at start.
    LoadAppConfig(AppConfigPath, gAppConfig);
    mCmdShow = gAppConfig.isMaximized ? kShowMaximized : kShowDefault;

    int screenWidth = 0;
    int screenHeight = 0;
    mPlatform.GetScreenSize(screenWidth, screenHeight);
    // Integer centring: on a 1920x1080 screen a 1280x720 window starts at 320,180.
    int x = screenWidth / 2 - gAppConfig.windowWidth / 2;
    int y = screenHeight / 2 - gAppConfig.windowHeight / 2;
    if (!mPlatform.CreateMainWindow("Vessin", x, y, gAppConfig.windowWidth,
                                    gAppConfig.windowHeight)) {
        std::cerr << "[App][ERROR] hWnd is nullptr !" << std::endl;
        AssertReport(AssertSites::kInitInstanceFailed, "InitInstance Failed.");
        std::cerr << "[App][ERROR] InitInstance() Failed !" << std::endl;
        // The window is not shown, and the engine is told it cannot start.
        if (gEngine)
            gEngine->FailStart(
                "[App][ERROR] The window could not be created; the engine cannot start.");
        return;
    }
    mPlatform.SetWindowTitle("Vessin");
    mPlatform.GetWindowPlacement(mWindowPlacement);
    mPlatform.SetWindowResizable(true);
    mPlatform.ShowWindow();
}

void ApplicationSystem::Update(float)
{
    ProfileScope scope("Windows System");

    // Events are offered to the GUI only while the engine runs.
    bool offerToGui = gEngine && gEngine->mIsRunning;
    WindowEvent event;
    while (mPlatform.PollEvent(event, offerToGui))
        HandleEvent(event);
    // Once after every message, size messages among them, have been handled.
    RefreshClientSize();

    bool focused = mPlatform.HasKeyboardFocus();
    // A full-screen window that loses focus is minimised.
    if (mIsFullScreen && !focused)
        mPlatform.MinimizeWindow();
    // Sounds are unmuted on every focused update, undoing the mute done on minimise.
    if (focused && gEngine && gEngine->mAudioSystem)
        gEngine->mAudioSystem->UnmuteAllSounds();
}

void ApplicationSystem::HandleEvent(const WindowEvent& event)
{
    switch (event.type) {
    case WindowEvent::Type::Quit:
        if (gEngine)
            gEngine->mIsRunning = false;
        break;
    case WindowEvent::Type::Sized:
        std::cout << "[App] WM_SIZE" << std::endl;
        break;
    case WindowEvent::Type::Minimized:
        std::cout << "[App] WM_SIZE" << std::endl;
        std::cout << "[App] WM_SIZE : SIZE_MINIMIZED" << std::endl;
        if (gEngine && gEngine->mAudioSystem)
            gEngine->mAudioSystem->MuteAllSounds();
        break;
    case WindowEvent::Type::AltTab:
        if (gEngine)
            mPlatform.MinimizeWindow();
        break;
    case WindowEvent::Type::MouseWheel:
        if (gEngine && gEngine->mInputSystem)
            gEngine->mInputSystem->mWheelPending = event.wheelDelta / 120;
        break;
    case WindowEvent::Type::FilesDropped:
        DropFiles(event.paths);
        break;
    }
}

void ApplicationSystem::DropFiles(const std::vector<std::string>& paths)
{
    std::cout << "[App][Drag Drop] DragQueryFile() returned : " << paths.size() << std::endl;
    for (const std::string& path : paths)
        std::cout << "[App][Drag Drop] : " << path << std::endl;
    if (gEngine && gEngine->mEventManager)
        gEngine->mEventManager->Dispatch(
            FileSystemEvents::DragFileExternEvent(paths, static_cast<unsigned int>(paths.size())));
}

void ApplicationSystem::Shutdown() {}

void ApplicationSystem::EnterFullScreen()
{
    // The placement is saved first so LeaveFullScreen can restore it; when it cannot be read, the
    // window is not switched.
    if (!mPlatform.GetWindowPlacement(mWindowPlacement))
        return;
    mPlatform.EnterFullScreen();
}

void ApplicationSystem::LeaveFullScreen()
{
    mPlatform.LeaveFullScreen();
    mPlatform.SetWindowPlacement(mWindowPlacement);
}

void ApplicationSystem::RefreshClientSize()
{
    int clientWidth = 0;
    int clientHeight = 0;
    // When the platform cannot report a size, the last known size is kept.
    if (mPlatform.GetClientSize(clientWidth, clientHeight)) {
        width = clientWidth;
        height = clientHeight;
    }
}

void ApplicationSystem::SetFullScreen(bool on)
{
    // The mode changes only when it differs from the current one; a request for the current mode
    // just prints a note.
    if (on && !mIsFullScreen) {
        EnterFullScreen();
        mIsFullScreen = true;
        RefreshClientSize();
    } else if (!on && mIsFullScreen) {
        LeaveFullScreen();
        mIsFullScreen = false;
        RefreshClientSize();
    } else if (on) {
        std::cout << "[App] Already in Full Screen Mode!" << std::endl;
    } else {
        std::cout << "[App] Already in Window Mode!" << std::endl;
    }
}

void ApplicationSystem::ToggleFullScreen()
{
    // The flag flips first, so the branch below acts on the new mode.
    mIsFullScreen = !mIsFullScreen;
    if (mIsFullScreen)
        EnterFullScreen();
    else
        LeaveFullScreen();
    RefreshClientSize();
}

void ApplicationSystem::MinimizeWindow()
{
    mPlatform.MinimizeWindow();
    RefreshClientSize();
}

void ApplicationSystem::MaximizeWindow()
{
    mPlatform.MaximizeWindow();
    RefreshClientSize();
}

bool ApplicationSystem::HasWindow() const
{
    return mPlatform.HasWindow();
}

} // namespace Vessin
