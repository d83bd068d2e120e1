/*
 * Starts Xvfb as a child process that writes its display number to a pipe, and points DISPLAY at
 * that number once it arrives; the destructor stops and reaps the server and puts back the DISPLAY
 * that was set before.
 */
#include "blackbox/privatedisplay.h"

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace Vessin {

PrivateDisplay::PrivateDisplay(const std::string& screen)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    mPid = fork();
    if (mPid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // The server writes its display number once it accepts connections.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    // A failed fork or exec leaves the pipe without a writer, so the read ends with no number and
    // Ready stays false.
    if (mPid <= 0 || number.empty())
        return;
    if (const char* display = std::getenv("DISPLAY"))
        mPrevious = display;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    mReady = true;
}

PrivateDisplay::~PrivateDisplay()
{
    if (mPid <= 0)
        return;
    kill(mPid, SIGTERM);
    waitpid(mPid, nullptr, 0);
    if (!mPrevious.empty())
        setenv("DISPLAY", mPrevious.c_str(), 1);
}

} // namespace Vessin
