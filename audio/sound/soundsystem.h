#pragma once
#include "audio/sound/mixer.h"
#include "platform/audiodevice.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Vessin {

// Our sound layer's front: the mixer behind a lock, fed to the sound output on the output's
// thread, and sounds made from files. Without an output the layer runs silently: Update then
// advances every channel by the elapsed time, so callers see the same states either way.
class SoundSystem {
public:
    static constexpr int kOutputRate = 48000;
    using DeviceOpener = std::function<std::unique_ptr<AudioDevice>(int rate, AudioPull pull)>;

    // Opens the output through the opener; an opener that gives nothing means silent output.
    explicit SoundSystem(const DeviceOpener& openDevice);
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    bool IsSilent() const { return mDevice == nullptr; }

    // The whole file decoded into memory (WAV or OGG, told by its first bytes).
    SoundResult CreateSound(const std::string& path, SoundHandle& sound, std::string& error);
    // The file played from its bytes as it goes, looping for ever.
    SoundResult CreateStream(const std::string& path, SoundHandle& sound, std::string& error);
    // Advances silent output by the elapsed seconds; with a real output the output's thread
    // does that.
    void Update(float seconds);

    // Runs the call on the mixer under the lock that the output's thread takes too.
    template <class F> auto Access(F&& call)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return call(mMixer);
    }

private:
    void Pull(float* frames, int frameCount);
    SoundResult AddDecoded(const std::string& path, const std::string& bytes, SoundHandle& sound,
                           std::string& error);

    Mixer mMixer{kOutputRate};
    std::mutex mMutex;
    std::vector<float> mSilentFrames;
    double mSilentBacklog = 0.0;
    // Last, so that the output stops pulling before anything above goes.
    std::unique_ptr<AudioDevice> mDevice;
};

} // namespace Vessin
