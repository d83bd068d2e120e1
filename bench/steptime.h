// The time per step that both physics benchmarks report.
#pragma once
#include "bench/bowlscene.h"

#include <benchmark/benchmark.h>

namespace BowlScene {

// Reports the time per step of the benchmark's iterations as the counter "step".
inline void ReportTimePerStep(benchmark::State& state)
{
    state.counters["step"] = benchmark::Counter(
        kSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace BowlScene
