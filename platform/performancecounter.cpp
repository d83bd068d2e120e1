/*
 * Ticks and their rate come from the installed CounterSource when one is set, otherwise from
 * std::chrono::steady_clock in nanoseconds.
 */
#include "platform/performancecounter.h"

#include <chrono>

namespace Vessin {

namespace {
CounterSource* gSource = nullptr;
}

uint64_t PerformanceCounter::Query()
{
    if (gSource)
        return gSource->Counter();
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

uint64_t PerformanceCounter::Frequency()
{
    if (gSource)
        return gSource->Frequency();
    // One billion ticks per second matches the nanosecond counts Query returns.
    return 1000000000ull;
}

void PerformanceCounter::SetSource(CounterSource* source)
{
    gSource = source;
}

} // namespace Vessin
