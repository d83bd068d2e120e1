#pragma once
#include "platform/guiinputqueue.h"
#include "platform/platform.h"

#include <cstdint>

struct SDL_Window;

namespace Vessin {

// The Dear ImGui host on the main window: one GUI context fed by the window's events and drawn with
// OpenGL over the frame. One host exists at a time; the window's GL context must be current.
class GuiHost : public NativeEventSink {
public:
    GuiHost(SDL_Window* window, void* glContext);
    ~GuiHost() override;
    GuiHost(const GuiHost&) = delete;
    GuiHost& operator=(const GuiHost&) = delete;

    // False when a back end could not start; the host is then unusable.
    bool IsReady() const { return mReady; }

    // Keys, mouse buttons, the pointer and text wait in the host's own queue, so that every press
    // and release reaches the GUI in order however slowly frames come; the rest goes to the back
    // end.
    void ProcessNativeEvent(const void* event) override;
    // Begins a GUI frame sized to what the window really shows, with the frame's share of the
    // queued input.
    void NewFrame();
    // Ends the frame and draws it into the bound framebuffer; nothing when no frame was begun.
    void Render();

private:
    // Hands the frame's share of the queue to the GUI, after the back end's own frame start.
    void FeedInput();
    // The GUI's clock: while input waits, a frame happens when its last input came, so that two
    // clicks that came quickly stay a double-click however late their frames are.
    void AdvanceClock(const GuiInputQueue::Frame& frame);

    SDL_Window* mWindow = nullptr;
    bool mPlatformReady = false;
    bool mRendererReady = false;
    bool mReady = false;
    bool mFrameOpen = false;
    GuiInputQueue mInput;
    bool mPointerKnown = false;
    bool mClockStarted = false;
    uint32_t mClock = 0;
};

} // namespace Vessin
