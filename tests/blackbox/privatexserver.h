#pragma once
#include <string>
#include <sys/types.h>

namespace Vessin {

// An X server of the test's own (Xvfb, 1280 x 720), made the display of the program and of the X
// tools while it lives, so that other programs of a parallel test run neither cover the window,
// take its keys nor move the pointer.
class PrivateXServer {
public:
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool Ready() const { return mReady; }

private:
    pid_t mPid = -1;
    bool mReady = false;
    std::string mPrevious;
};

} // namespace Vessin
