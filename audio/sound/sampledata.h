#pragma once
#include <cstdint>
#include <vector>

namespace Vessin {

// Decoded sound: interleaved float samples with one or two channels.
struct SampleData {
    std::vector<float> samples;
    int channels = 0;
    int sampleRate = 0;

    int64_t FrameCount() const
    {
        return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0;
    }
};

} // namespace Vessin
