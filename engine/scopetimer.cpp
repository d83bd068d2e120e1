/*
 * Converts counter ticks to milliseconds with one factor, computed on the first Start and shared
 * by every ScopeTimer.
 */
#include "engine/scopetimer.h"

#include "platform/performancecounter.h"

namespace Vessin {

namespace {
// Milliseconds per counter tick, read once.
double gMsPerTick = 0.0;
} // namespace

ScopeTimer::ScopeTimer(float* target, Callback callback) : mTarget(target), mCallback(callback) {}

void ScopeTimer::Start()
{
    // 10,000,000 ticks per second give 0.0001 ms per tick; a zero frequency leaves the factor at
    // 0, so it is read again on the next Start and Stop reports 0.
    if (gMsPerTick == 0.0) {
        gMsPerTick = static_cast<double>(PerformanceCounter::Frequency());
        if (gMsPerTick > 0.0)
            gMsPerTick = 1000.0 / gMsPerTick;
    }
    mStartTicks = static_cast<double>(PerformanceCounter::Query());
}

void ScopeTimer::Stop()
{
    double now = static_cast<double>(PerformanceCounter::Query());
    float elapsed = static_cast<float>((now - mStartTicks) * gMsPerTick);
    if (mTarget)
        *mTarget = elapsed;
    if (mCallback)
        mCallback(elapsed);
}

} // namespace Vessin
