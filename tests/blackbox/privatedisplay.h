#pragma once
#include <string>
#include <sys/types.h>

namespace Vessin {

// An X server of the test's own, made the display of the program and of the X tools while it
// lives, so that other programs of a parallel test run neither cover the window, take its keys nor
// move the pointer. Build it before the run it serves, so that the program ends first.
class PrivateDisplay {
public:
    // The screen as Xvfb takes it: width x height x depth.
    explicit PrivateDisplay(const std::string& screen = "1280x720x24");
    // Stops the server and gives DISPLAY back its value from before.
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool Ready() const { return mReady; }

private:
    pid_t mPid = -1;
    bool mReady = false;
    std::string mPrevious;
};

} // namespace Vessin
