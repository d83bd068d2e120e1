#include "platform/quitsignals.h"

#include "platform/quitwatchdog.h"

#include <csignal>

namespace Vessin {

namespace {

volatile std::sig_atomic_t gPending = 0;
bool gInstalled = false;

void OnQuitSignal(int signal)
{
    // The shutdown has begun: it goes on to the end of its writes, as after a close.
    if (QuitWatchdog::ShuttingDown())
        return;
    if (!QuitWatchdog::Arm(QuitSignals::Name(signal))) {
        // The signal stays blocked until the handler returns, and is then delivered to its
        // default action.
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigaction(signal, &fallback, nullptr);
        raise(signal);
        return;
    }
    gPending = signal;
}

} // namespace

void QuitSignals::Install()
{
    if (gInstalled)
        return;
    gInstalled = true;
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int QuitSignals::Pending()
{
    return gPending;
}

void QuitSignals::Take()
{
    gPending = 0;
}

const char* QuitSignals::Name(int signal)
{
    return signal == SIGINT ? "SIGINT" : "SIGTERM";
}

} // namespace Vessin
