/*
 * Polls an installed probe for a pending quit, at most once per kIntervalSeconds, and reports that
 * quit to loads only after the grace period has passed since it was first seen.
 */
#include "engine/files/readstop.h"

#include <chrono>

namespace Vessin {

namespace {

using Clock = std::chrono::steady_clock;

ReadStop::Probe gProbe = nullptr;
std::chrono::duration<double> gGrace{0.0};
// The quit the probe named, and when it first did.
std::string gQuit;
Clock::time_point gQuitSeenAt;
Clock::time_point gLastLook;

} // namespace

void ReadStop::Install(Probe probe, double graceSeconds)
{
    gProbe = probe;
    gGrace = std::chrono::duration<double>(graceSeconds);
    gQuit.clear();
    gLastLook = Clock::time_point();
}

std::string ReadStop::Reason()
{
    if (!gProbe)
        return std::string();
    const Clock::time_point now = Clock::now();
    // Once a quit is held, the probe is not asked again, so the reason stays fixed until the next
    // Install.
    if (gQuit.empty() && now - gLastLook >= std::chrono::duration<double>(kIntervalSeconds)) {
        gLastLook = now;
        gQuit = gProbe();
        gQuitSeenAt = now;
    }
    return !gQuit.empty() && now - gQuitSeenAt >= gGrace ? gQuit : std::string();
}

} // namespace Vessin
