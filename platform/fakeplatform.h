#pragma once
#include "platform/performancecounter.h"
#include "platform/platform.h"

#include <array>
#include <deque>

namespace Vessin {

// A platform for tests: every state is a plain field to set, every window call is recorded.
class FakePlatform : public Platform, public CounterSource {
public:
    // Clock
    uint64_t counter = 0;
    uint64_t frequency = 1000000000;
    // Advances the counter by a number of seconds.
    void AdvanceSeconds(double seconds);

    // States the engine reads
    int screenWidth = 1920;
    int screenHeight = 1080;
    bool canCreateWindow = true;
    bool canCreateContext = true;
    bool canReadDisplay = true;
    bool focused = true;
    int clientWidth = 0;
    int clientHeight = 0;
    std::array<uint8_t, 256> keys{};
    // The changes the next TakeKeyChanges reports; PressKey and ReleaseKey queue them as the
    // event queue would, so a test can press and release a key between two passes.
    std::array<uint8_t, 256> keyChanges{};
    void PressKey(int key);
    void ReleaseKey(int key);
    int cursorX = 0;
    int cursorY = 0;
    bool gamepadSupport = true;
    std::array<bool, 4> padConnected{};
    std::array<GamepadRawState, 4> pads{};
    std::deque<WindowEvent> events;

    // What the engine did
    std::vector<std::string> calls;
    bool windowCreated = false;
    bool fullScreen = false;
    bool resizable = false;
    bool contextCreated = false;
    int swaps = 0;
    int sinkOffers = 0;
    WindowPlacement placement;

    uint64_t Counter() override;
    uint64_t Frequency() override;

    bool GetScreenSize(int& width, int& height) override;
    bool CreateMainWindow(const std::string& title, int x, int y, int clientWidth,
                          int clientHeight) override;
    bool HasWindow() const override;
    void SetWindowTitle(const std::string& title) override;
    void SetWindowResizable(bool resizable) override;
    void ShowWindow() override;
    void MinimizeWindow() override;
    void MaximizeWindow() override;
    bool GetWindowPlacement(WindowPlacement& placement) override;
    void SetWindowPlacement(const WindowPlacement& placement) override;
    bool EnterFullScreen() override;
    void LeaveFullScreen() override;
    bool GetClientSize(int& width, int& height) override;
    bool HasKeyboardFocus() override;

    bool PollEvent(WindowEvent& event, bool offerToSink) override;
    void SetNativeEventSink(NativeEventSink* sink) override;
    // True while a Quit event waits in events.
    bool QuitRequested() override;

    void GetKeyboardState(uint8_t keys[256]) override;
    void TakeKeyChanges(uint8_t changes[256]) override;
    bool GetCursorClientPosition(int& x, int& y) override;
    bool HasGamepadSupport() override;
    bool GetGamepadState(unsigned index, GamepadRawState& state) override;

    bool CreateGLContext() override;
    bool HasGLContext() const override;
    void DestroyGLContext() override;
    void SwapBuffers() override;

private:
    NativeEventSink* mSink = nullptr;
};

} // namespace Vessin
