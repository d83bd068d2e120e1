// platform/: the main window's close, seen while the engine's thread cannot see it. Its source
// includes SDL and Xlib.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

struct SDL_Window;
struct _XDisplay;

namespace Vessin {

// A close of the main window reaches the engine through its message pump, which the engine's
// thread runs between its calls into the scripts, and from inside them at the quit guard's ticks.
// A call blocked where no tick comes (a finalizer, one library call) pumps nothing, so a thread of
// its own looks at the window's X11 connection while a call has lasted QuitWatchdog::kStuckSeconds,
// takes a close request from it, asks the watchdog as a signal does, and queues the quit message
// the close stands for. Elsewhere than on X11 it does nothing.
class CloseWatcher {
public:
    // Before the window system's library is first used: makes it safe to use from two threads.
    static void PrepareThreads();

    explicit CloseWatcher(SDL_Window* window);
    ~CloseWatcher();
    CloseWatcher(const CloseWatcher&) = delete;
    CloseWatcher& operator=(const CloseWatcher&) = delete;

private:
    void Watch();
    // Takes a close request for the window that waits on the connection; false when none does.
    bool TakeCloseRequest();

    _XDisplay* mDisplay = nullptr;
    unsigned long mWindow = 0;
    unsigned long mProtocols = 0;
    unsigned long mDeleteWindow = 0;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mStopping = false;
    std::thread mThread;
};

} // namespace Vessin
