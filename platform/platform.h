// platform/: the one seam to the OS (SDL2 for real runs, a fake for tests) and the GUI host.
// The only code that includes SDL; includes no engine headers.
#pragma once
#include "platform/audiodevice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vessin {

class GuiHost;

// A window message in the shape the engine's window procedure handles.
struct WindowEvent {
    enum class Type {
        Quit, // window closed, SIGINT or SIGTERM
        Sized, // the client size changed
        Minimized, // the window was minimised
        AltTab, // Tab pressed with Alt held
        MouseWheel, // wheelDelta holds the delta in units of 120 per notch
        FilesDropped // paths holds one drop's files, in order
    };
    Type type = Type::Quit;
    int wheelDelta = 0;
    std::vector<std::string> paths;
};

// Where a window sits when it is not full screen.
struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;
};

// One pad's state in the layout of the Windows pad API.
struct GamepadRawState {
    uint16_t buttons = 0;
    uint8_t leftTrigger = 0;
    uint8_t rightTrigger = 0;
    int16_t thumbLX = 0;
    int16_t thumbLY = 0;
    int16_t thumbRX = 0;
    int16_t thumbRY = 0;
};

// The bits of one key's entry in Platform::TakeKeyChanges.
constexpr uint8_t kKeyWentDown = 0x01;
constexpr uint8_t kKeyWentUp = 0x02;

// Receives every native event before the engine maps it (the GUI host).
class NativeEventSink {
public:
    virtual ~NativeEventSink() = default;
    virtual void ProcessNativeEvent(const void* event) = 0;
};

// Every operating-system call the engine makes goes through this interface.
class Platform {
public:
    static constexpr const char* kWindowClosed = "the window was closed";

    virtual ~Platform() = default;

    // Window. The GL attributes are set before the window exists.
    virtual bool GetScreenSize(int& width, int& height) = 0;
    virtual bool CreateMainWindow(const std::string& title, int x, int y, int clientWidth,
                                  int clientHeight) = 0;
    virtual bool HasWindow() const = 0;
    virtual void SetWindowTitle(const std::string& title) = 0;
    // A sizing border and maximise box, or neither.
    virtual void SetWindowResizable(bool resizable) = 0;
    virtual void ShowWindow() = 0;
    virtual void MinimizeWindow() = 0;
    virtual void MaximizeWindow() = 0;
    virtual bool GetWindowPlacement(WindowPlacement& placement) = 0;
    virtual void SetWindowPlacement(const WindowPlacement& placement) = 0;
    // Borderless and desktop-sized; false when the window's display cannot be read.
    virtual bool EnterFullScreen() = 0;
    virtual void LeaveFullScreen() = 0;
    // The size of what the window shows, as the window system has it now: a size or full-screen
    // request it did not carry out leaves it as it was.
    virtual bool GetClientSize(int& width, int& height) = 0;
    virtual bool HasKeyboardFocus() = 0;

    // Takes the next queued message that the engine handles; false when the queue is empty.
    // Every native event taken is first offered to the sink when offerToSink is set.
    virtual bool PollEvent(WindowEvent& event, bool offerToSink) = 0;
    virtual void SetNativeEventSink(NativeEventSink* sink) = 0;
    // Whether a quit (window closed, SIGINT or SIGTERM) has arrived and waits in the queue; takes
    // nothing from it. Cheap enough to ask between two steps of a long pass.
    virtual bool QuitRequested() = 0;
    // What the platform was last asked to quit for, for messages: "SIGINT", "SIGTERM" or "the window
    // was closed", whether or not the quit was taken yet; empty while it was not asked. Asks as
    // QuitRequested does.
    virtual std::string QuitName();

    // Keyboard and mouse buttons as 256 Windows virtual-key states (0x80 = down).
    virtual void GetKeyboardState(uint8_t keys[256]) = 0;
    // Per virtual-key code, whether the key went down (kKeyWentDown) or up (kKeyWentUp) at least
    // once since the last call, as the taken messages showed it; a tap between two reads of the
    // state is seen only here. Starts afresh after each call.
    virtual void TakeKeyChanges(uint8_t changes[256]) = 0;
    // The pointer from the window's real top-left corner.
    virtual bool GetCursorClientPosition(int& x, int& y) = 0;
    // Whether pads can be read at all.
    virtual bool HasGamepadSupport() = 0;
    // False when no pad is in that slot (0 to 3).
    virtual bool GetGamepadState(unsigned index, GamepadRawState& state) = 0;

    // The OpenGL context on the main window.
    virtual bool CreateGLContext() = 0;
    virtual bool HasGLContext() const = 0;
    virtual void DestroyGLContext() = 0;
    virtual void SwapBuffers() = 0;

    // The GUI host on the main window and its GL context; null where there is none.
    virtual std::unique_ptr<GuiHost> CreateGuiHost();
    // The sound output pulling from the callback; null where there is none (silent output).
    virtual std::unique_ptr<AudioDevice> OpenAudioDevice(int sampleRate, AudioPull pull);
};

} // namespace Vessin
