#pragma once
#include "platform/platform.h"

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

    void ProcessNativeEvent(const void* event) override;
    // Begins a GUI frame sized to the window.
    void NewFrame();
    // Ends the frame and draws it into the bound framebuffer; nothing when no frame was begun.
    void Render();

private:
    bool mPlatformReady = false;
    bool mRendererReady = false;
    bool mReady = false;
    bool mFrameOpen = false;
};

} // namespace Vessin
