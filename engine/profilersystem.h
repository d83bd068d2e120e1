#pragma once
#include "engine/isystem.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace Vessin {

// The last 100 durations, in milliseconds, of every named profiler scope.
class ProfilerSystem : public ISystem {
public:
    static constexpr int kSamples = 100;

    ProfilerSystem();
    void Init() override;

    // Records one sample of ticks under the name (oldest first, newest at the end).
    void Record(const std::string& name, uint64_t ticks);

    std::map<std::string, std::array<float, kSamples>> mHistory;
    uint64_t mFrequency = 0;
    float mSamplingTimer = 0.0f;
};

} // namespace Vessin
