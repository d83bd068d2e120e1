#pragma once
#include "platform/platform.h"

struct SDL_Window;
struct _SDL_GameController;

namespace Vessin {

class CloseWatcher;

// The real platform: window, messages, input and GL context through SDL2.
class SdlPlatform : public Platform {
public:
    SdlPlatform();
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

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
    bool QuitRequested() override;
    std::string QuitName() override;

    void GetKeyboardState(uint8_t keys[256]) override;
    void TakeKeyChanges(uint8_t changes[256]) override;
    bool GetCursorClientPosition(int& x, int& y) override;
    bool HasGamepadSupport() override;
    bool GetGamepadState(unsigned index, GamepadRawState& state) override;

    bool CreateGLContext() override;
    bool HasGLContext() const override;
    void DestroyGLContext() override;
    void SwapBuffers() override;

    std::unique_ptr<GuiHost> CreateGuiHost() override;
    std::unique_ptr<AudioDevice> OpenAudioDevice(int sampleRate, AudioPull pull) override;

private:
    bool InitVideo();
    // Puts a newly attached controller into the first free slot.
    void OpenController(int deviceIndex);
    void CloseController(int instanceId);
    // Follows a key or button message: the key, and the Shift, Ctrl or Alt code it makes up,
    // note each change of state in mKeyChanges.
    void NoteKey(uint8_t key, bool down);
    // A quit signal becomes a quit message behind the messages already queued, once.
    void QueueSignalQuit();

    bool mVideoReady = false;
    bool mGamepadsReady = false;
    _SDL_GameController* mPads[4] = {};
    SDL_Window* mWindow = nullptr;
    // Sees the window's close while the engine's thread is stuck in a call; exists with the window.
    std::unique_ptr<CloseWatcher> mCloseWatcher;
    void* mGLContext = nullptr;
    NativeEventSink* mSink = nullptr;
    std::vector<std::string> mDropBatch;
    // A quit message stands in the queue for the pending quit signal.
    bool mSignalQuitQueued = false;
    // The name of the last quit message taken.
    std::string mTakenQuitName;
    // The keys as the taken messages left them, and what changed since the last take.
    uint8_t mMessageKeys[256] = {};
    uint8_t mKeyChanges[256] = {};
};

} // namespace Vessin
