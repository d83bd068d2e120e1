#include "engine/files/readstop.h"

#include <chrono>

namespace Vessin {

namespace {

using Clock = std::chrono::steady_clock;

ReadStop::Probe gProbe = nullptr;
std::string gReason;
Clock::time_point gLastLook;

} // namespace

void ReadStop::Install(Probe probe)
{
    gProbe = probe;
    gReason.clear();
    gLastLook = Clock::time_point();
}

std::string ReadStop::Reason()
{
    if (!gProbe || !gReason.empty())
        return gReason;
    const Clock::time_point now = Clock::now();
    if (now - gLastLook < std::chrono::duration<double>(kIntervalSeconds))
        return gReason;
    gLastLook = now;
    gReason = gProbe();
    return gReason;
}

} // namespace Vessin
