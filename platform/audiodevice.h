#pragma once
#include <functional>
#include <memory>

namespace Vessin {

// Fills frameCount interleaved stereo float frames; called on the device's own thread.
using AudioPull = std::function<void(float* frames, int frameCount)>;

// An open sound output that pulls its frames from a callback until it is destroyed.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual int SampleRate() const = 0;
};

// The system's default output as float stereo at the given rate, already playing; null when no
// device opens (no sound card, no sound server), which the caller treats as silent output.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(int sampleRate, AudioPull pull);

} // namespace Vessin
