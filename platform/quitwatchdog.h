#pragma once

namespace Vessin {

// The last answer to a quit from outside the program (a signal, a window close, the editor's exit):
// what no script hook can end (a finalizer, a script blocked inside one C call) must not keep it
// from being answered. Once kSeconds have passed since the first such quit, if the engine has not
// begun its shutdown and its thread is inside one call into the scripts that has lasted
// kStuckSeconds, one line names the quit and what the engine was doing, and the process ends with
// kExitCode. The engine's own work (a load, a physics step, a frame) is waited for: it returns,
// and the engine answers the quit there. A second quit while the first waits ends it at once.
//
// The clock is a POSIX timer whose handler runs whatever the engine's thread is blocked in; all it
// reads is set here with single stores of fixed buffers, so it is async-signal-safe.
class QuitWatchdog {
public:
    static constexpr int kSeconds = 5;
    static constexpr int kExitCode = 3;
    // A close or an exit repeated within this time of the first quit is the same request.
    static constexpr double kRepeatSeconds = 1.0;
    // A call into the scripts still running this long after it began is stuck where no hook
    // reaches: the quit guard ends a running one well within it.
    static constexpr double kStuckSeconds = 1.0;

    // The timer and its handler, once per process. Without it quits are still counted, but
    // nothing ends the process.
    static void Install();
    // A quit from outside reached the engine. The first one starts the clock and returns true;
    // any later one returns false. The name must outlive the process (a literal). Async-signal-safe.
    static bool Arm(const char* quitName);
    // A quit from outside that is not a signal: arms the clock, or, after an earlier quit, ends the
    // process at once, unless it repeats the first within kRepeatSeconds or the shutdown has begun.
    static void Ask(const char* quitName);
    // The first quit from outside; null while none was asked.
    static const char* FirstQuit();
    // What the engine is doing, named by a literal; clears the detail. Cheap: called at the phases
    // of every pass.
    static void SetActivity(const char* what);
    static const char* Activity();
    // Where in it, for the line: a script file and line, an object; copied, cut to fit.
    static void SetDetail(const char* detail);
    // The engine's thread enters and leaves a call into the scripts (a hook, a script file, a
    // finalizer); calls nest, and the outermost one counts. Cheap: called around every call.
    static void BeginCall();
    static void EndCall();
    // How long the outermost call running now has lasted, in seconds; 0 while none runs.
    static double CallSeconds();
    // The shutdown's writes go on to their end: neither the clock nor a later quit ends the
    // process.
    static void BeginShutdown();
    static bool ShuttingDown();
    // Forgets the quits asked and stops the clock; for tests, which ask many quits of one process.
    static void Reset();
};

} // namespace Vessin
