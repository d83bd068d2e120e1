/*
 * Keeps, per scope name, a sliding window of the latest kSamples durations in milliseconds, filled
 * by Record as profiled scopes end.
 */
#include "engine/profilersystem.h"

#include "platform/performancecounter.h"

#include <algorithm>

namespace Vessin {

ProfilerSystem::ProfilerSystem() : mFrequency(PerformanceCounter::Frequency()) {}

void ProfilerSystem::Init()
{
    mSamplingTimer = 0.0f;
}

void ProfilerSystem::Record(const std::string& name, uint64_t ticks)
{
    auto it = mHistory.try_emplace(name).first;
    std::array<float, kSamples>& samples = it->second;
    std::copy(samples.begin() + 1, samples.end(), samples.begin());
    // Ticks become milliseconds: 50,000 ticks at 10,000,000 per second give 5 ms.
    samples[kSamples - 1] = static_cast<float>(ticks) / static_cast<float>(mFrequency) * 1000.0f;
}

} // namespace Vessin
