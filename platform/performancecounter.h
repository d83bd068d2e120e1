#pragma once
#include <cstdint>

namespace Vessin {

// Where the performance counter's ticks come from; tests install a settable one.
class CounterSource {
public:
    virtual ~CounterSource() = default;
    virtual uint64_t Counter() = 0;
    virtual uint64_t Frequency() = 0;
};

// The high-resolution counter: a steady clock in nanosecond ticks unless a source is installed.
class PerformanceCounter {
public:
    static uint64_t Query();
    static uint64_t Frequency();
    // Null restores the steady clock.
    static void SetSource(CounterSource* source);
};

} // namespace Vessin
