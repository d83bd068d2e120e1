#pragma once
#include <string>

namespace Vessin {

// What ends a long load early: a quit from outside (a signal, a window close) is answered between
// two parts of a read or two entries of a scene, however large the file. A load still running
// kGraceSeconds after the quit was first seen is ended; a short one, as most are, runs to its end.
// Cheap to ask often: the probe, which may pump the window system, is asked at most once per
// kIntervalSeconds.
class ReadStop {
public:
    // The name of a pending quit ("SIGTERM", "the window was closed", ...); empty while none.
    using Probe = std::string (*)();

    static constexpr double kGraceSeconds = 2.0;
    static constexpr double kIntervalSeconds = 0.02;

    // The engine's, while it runs; null: loads are never ended early.
    static void Install(Probe probe, double graceSeconds = kGraceSeconds);
    // Why loads end now; empty while nothing ends them. Once a quit has ended loads it stays.
    static std::string Reason();
};

} // namespace Vessin
