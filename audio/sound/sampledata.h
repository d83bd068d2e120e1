#pragma once
#include <cstdint>
#include <vector>

namespace Vessin {

// The mixer steps through a sound at its rate over the output's, and a stream decodes every frame
// it steps over: a rate far beyond real ones would make one second of output cost hours.
constexpr int kMaxSampleRate = 768000;
inline bool IsPlayableSampleRate(int rate)
{
    return rate >= 1 && rate <= kMaxSampleRate;
}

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
