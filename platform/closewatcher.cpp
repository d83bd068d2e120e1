#include "platform/closewatcher.h"

#include "platform/nativewindow.h"
#include "platform/platform.h"
#include "platform/quitwatchdog.h"

#include <SDL.h>

#include <chrono>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace Vessin {

namespace {

// How often the thread asks whether a call is stuck.
constexpr std::chrono::milliseconds kPoll{100};

#if defined(SDL_VIDEO_DRIVER_X11)
// What a window manager (or xdotool) sends when the user closes the window.
struct CloseRequest {
    ::Window window;
    Atom protocols;
    Atom deleteWindow;
};

Bool IsCloseRequest(Display*, XEvent* event, XPointer argument)
{
    const auto& close = *reinterpret_cast<const CloseRequest*>(argument);
    const XClientMessageEvent& message = event->xclient;
    return event->type == ClientMessage && message.window == close.window &&
           message.message_type == close.protocols && message.format == 32 &&
           static_cast<Atom>(message.data.l[0]) == close.deleteWindow;
}
#endif

} // namespace

void CloseWatcher::PrepareThreads()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    XInitThreads();
#endif
}

CloseWatcher::CloseWatcher(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!X11Handles(window, mDisplay, mWindow))
        return;
    mProtocols = XInternAtom(mDisplay, "WM_PROTOCOLS", False);
    mDeleteWindow = XInternAtom(mDisplay, "WM_DELETE_WINDOW", False);
    mThread = std::thread([this] { Watch(); });
#else
    (void)window;
#endif
}

CloseWatcher::~CloseWatcher()
{
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
    }
    mWake.notify_one();
    if (mThread.joinable())
        mThread.join();
}

void CloseWatcher::Watch()
{
    std::unique_lock<std::mutex> lock(mMutex);
    while (!mWake.wait_for(lock, kPoll, [this] { return mStopping; })) {
        if (QuitWatchdog::CallSeconds() < QuitWatchdog::kStuckSeconds || !TakeCloseRequest())
            continue;
        QuitWatchdog::Ask(Platform::kWindowClosed);
        // The quit message the close stands for, for when the engine's thread pumps again.
        SDL_Event quit;
        SDL_zero(quit);
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

bool CloseWatcher::TakeCloseRequest()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    // What the connection holds comes into the library's queue, without waiting for more.
    XEventsQueued(mDisplay, QueuedAfterReading);
    CloseRequest close{mWindow, mProtocols, mDeleteWindow};
    XEvent event;
    return XCheckIfEvent(mDisplay, &event, IsCloseRequest, reinterpret_cast<XPointer>(&close));
#else
    return false;
#endif
}

} // namespace Vessin
