#pragma once

namespace Vessin {

// SIGINT and SIGTERM as quit requests. The first one is kept until the platform hands it to the
// engine as a quit message. One that comes after any earlier quit from outside (a signal, a window
// close, the editor's exit; QuitWatchdog counts them) ends the process at once, as the signal's
// default action does, so that a program that cannot answer can still be ended; once the shutdown
// has begun, it lets the shutdown finish its writes instead.
class QuitSignals {
public:
    // Installs the handlers, once per process; before the window system starts, so that its
    // library leaves the signals to them.
    static void Install();
    // The signal that asked to quit and was not taken yet; 0 when none waits.
    static int Pending();
    // The quit was handed over to the engine.
    static void Take();
    // "SIGINT" or "SIGTERM".
    static const char* Name(int signal);
};

} // namespace Vessin
