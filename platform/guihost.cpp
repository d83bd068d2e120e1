#include "platform/guihost.h"

#include "platform/nativewindow.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cfloat>
#include <iostream>

namespace Vessin {

namespace {

// The shortest step of the GUI's clock; the library wants every frame to take some time.
constexpr float kShortestFrame = 0.0001f;

// The GUI's number for an SDL mouse button; -1 for one it does not know.
int GuiButton(uint8_t button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    case SDL_BUTTON_X2:
        return 4;
    default:
        return -1;
    }
}

} // namespace

GuiHost::GuiHost(SDL_Window* window, void* glContext) : mWindow(window)
{
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // The game folder is no place for the GUI's own settings file.
    io.IniFilename = nullptr;
    ImGui::StyleColorsDark();

    mPlatformReady = ImGui_ImplSDL2_InitForOpenGL(window, glContext);
    mRendererReady = mPlatformReady && ImGui_ImplOpenGL3_Init();
    mReady = mPlatformReady && mRendererReady;
    if (!mReady)
        std::cerr << "[GUI][ERROR] The GUI could not start on the window's OpenGL context."
                  << std::endl;
}

GuiHost::~GuiHost()
{
    if (mFrameOpen)
        ImGui::EndFrame();
    if (mRendererReady)
        ImGui_ImplOpenGL3_Shutdown();
    if (mPlatformReady)
        ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void GuiHost::ProcessNativeEvent(const void* native)
{
    if (!mReady)
        return;
    const SDL_Event& event = *static_cast<const SDL_Event*>(native);
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // The GUI repeats a held key itself.
        if (!event.key.repeat)
            mInput.PushKey(event.key.keysym.scancode, event.type == SDL_KEYDOWN,
                           event.key.timestamp);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        mInput.PushButton(GuiButton(event.button.button), event.type == SDL_MOUSEBUTTONDOWN,
                          static_cast<float>(event.button.x), static_cast<float>(event.button.y),
                          event.button.timestamp);
        return;
    case SDL_MOUSEMOTION:
        mInput.PushMove(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y),
                        event.motion.timestamp);
        return;
    case SDL_TEXTINPUT:
        // With nothing waiting before it, text goes to the GUI's own character queue at once.
        if (mInput.Empty())
            ImGui::GetIO().AddInputCharactersUTF8(event.text.text);
        else
            mInput.PushText(event.text.text, event.text.timestamp);
        return;
    default:
        ImGui_ImplSDL2_ProcessEvent(&event);
    }
}

void GuiHost::NewFrame()
{
    if (!mReady)
        return;
    // A frame that was never rendered is closed before the next begins.
    if (mFrameOpen)
        ImGui::EndFrame();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    FeedInput();
    ImGui::NewFrame();
    mFrameOpen = true;
}

void GuiHost::FeedInput()
{
    ImGuiIO& io = ImGui::GetIO();
    // The back end sizes the frame by SDL's record of the window, which a full-screen request
    // that was not carried out leaves wrong; a minimised window keeps its size of 0.
    int width = 0;
    int height = 0;
    if (io.DisplaySize.x > 0.0f && io.DisplaySize.y > 0.0f &&
        NativeDrawableSize(mWindow, width, height)) {
        io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
        io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    }

    const GuiInputQueue::Frame frame = mInput.TakeFrame();
    AdvanceClock(frame);
    if (!frame.text.empty())
        io.AddInputCharactersUTF8(frame.text.c_str());
    for (int key = 0; key < GuiInputQueue::kKeyCount; ++key)
        io.KeysDown[key] = mInput.KeyDown(key);
    const auto either = [this](SDL_Scancode left, SDL_Scancode right) {
        return mInput.KeyDown(left) || mInput.KeyDown(right);
    };
    io.KeyCtrl = either(SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL);
    io.KeyShift = either(SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT);
    io.KeyAlt = either(SDL_SCANCODE_LALT, SDL_SCANCODE_RALT);
    io.KeySuper = either(SDL_SCANCODE_LGUI, SDL_SCANCODE_RGUI);
    for (int button = 0; button < GuiInputQueue::kButtonCount; ++button)
        io.MouseDown[button] = mInput.ButtonDown(button);

    // While input waits, the pointer is where the input taken so far left it; otherwise where the
    // window system has it now, unless the back end found the pointer outside the GUI's reach.
    mPointerKnown = mPointerKnown || frame.pointer;
    int x = 0;
    int y = 0;
    if (frame.pointer || (frame.behind && mPointerKnown))
        io.MousePos = ImVec2(mInput.PointerX(), mInput.PointerY());
    else if (io.MousePos.x != -FLT_MAX && NativeCursorPosition(mWindow, x, y))
        io.MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
}

void GuiHost::AdvanceClock(const GuiInputQueue::Frame& frame)
{
    const uint32_t at = frame.behind ? frame.time : SDL_GetTicks();
    if (!mClockStarted) {
        // The first frame keeps the back end's step.
        mClockStarted = true;
        mClock = at;
        return;
    }
    const int32_t elapsed = static_cast<int32_t>(at - mClock);
    ImGuiIO& io = ImGui::GetIO();
    if (elapsed > 0) {
        io.DeltaTime = static_cast<float>(elapsed) / 1000.0f;
        mClock = at;
    } else {
        io.DeltaTime = kShortestFrame;
    }
}

void GuiHost::Render()
{
    if (!mFrameOpen)
        return;
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    mFrameOpen = false;
}

} // namespace Vessin
