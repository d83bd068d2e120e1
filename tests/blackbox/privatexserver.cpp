/*
 * Runs its own Xvfb with a fixed 1280x720x24 screen, reads the display number it writes to the
 * -displayfd pipe and makes that DISPLAY; the destructor stops and reaps the server and restores
 * the saved DISPLAY.
 */
#include "blackbox/privatexserver.h"

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace Vessin {

PrivateXServer::PrivateXServer()
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return;
    mPid = fork();
    if (mPid == 0) {
        close(pipe[0]);
        const std::string fd = std::to_string(pipe[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipe[1]);
    // The server writes its display number once it accepts connections.
    std::string number;
    char c = 0;
    while (read(pipe[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(pipe[0]);
    // DISPLAY is saved whether or not the server came up, and the destructor restores it in both
    // cases.
    if (const char* display = std::getenv("DISPLAY"))
        mPrevious = display;
    if (mPid > 0 && !number.empty()) {
        setenv("DISPLAY", (":" + number).c_str(), 1);
        mReady = true;
    }
}

PrivateXServer::~PrivateXServer()
{
    if (mPid > 0) {
        kill(mPid, SIGTERM);
        waitpid(mPid, nullptr, 0);
    }
    if (!mPrevious.empty())
        setenv("DISPLAY", mPrevious.c_str(), 1);
}

} // namespace Vessin
