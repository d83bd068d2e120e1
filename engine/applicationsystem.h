#pragma once
#include "engine/isystem.h"
#include "platform/platform.h"

#include <string>
#include <vector>

namespace Vessin {

// The window settings of config/config.config; the initial values are the defaults.
struct AppConfig {
    int windowWidth = 1280;
    int windowHeight = 720;
    bool isMaximized = false;
    bool isFullScreen = false;
};

extern AppConfig gAppConfig;
extern const std::string AppConfigPath;

// Reads the window settings file into the config, printing what went wrong.
// Returns true when every key was read.
bool LoadAppConfig(const std::string& path, AppConfig& config);

// Owns the one window: settings, creation, full screen, the message pump and dropped files.
class ApplicationSystem : public ISystem {
public:
    static constexpr int kShowMaximized = 3;
    static constexpr int kShowDefault = 10;

    ApplicationSystem(Platform& platform, std::vector<std::string> commandLine);

    void Init() override;
    void Update(float dt) override;
    void Shutdown() override;

    void ToggleFullScreen();
    void SetFullScreen(bool on);
    bool GetFullScreenStatus() const { return mIsFullScreen; }
    void MinimizeWindow();
    void MaximizeWindow();
    bool HasWindow() const;

    // The client size as the window has it: asked after every size or full-screen request and in
    // every update, once its messages (size messages among them) are handled. The renderer draws
    // for it.
    int width = 0;
    int height = 0;
    bool mIsFullScreen = false;
    std::vector<std::string> mCmdLine;
    int mCmdShow = 0;
    WindowPlacement mWindowPlacement;

private:
    void HandleEvent(const WindowEvent& event);
    void RefreshClientSize();
    void DropFiles(const std::vector<std::string>& paths);
    void EnterFullScreen();
    void LeaveFullScreen();

    Platform& mPlatform;
};

} // namespace Vessin
