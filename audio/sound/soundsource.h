#pragma once
#include "audio/sound/oggstream.h"
#include "audio/sound/sampledata.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Vessin {

// The frames a sound plays: decoded in memory, or read from an OGG stream in order, keeping a
// short window of decoded frames.
class SoundSource {
public:
    SoundSource() = default;
    explicit SoundSource(std::shared_ptr<const SampleData> sample);
    explicit SoundSource(std::unique_ptr<OggStream> stream);

    bool IsStream() const { return mStream != nullptr; }
    int SampleRate() const { return mSampleRate; }
    // The stereo frame at index; false past the end. A stream moves forward only: an index
    // before its window answers false until Restart.
    bool Frame(int64_t index, float& left, float& right)
    {
        if (mSample)
            return SampleFrame(index, left, right);
        return StreamFrame(index, left, right);
    }
    // Plays from the first frame again.
    void Restart();

private:
    bool SampleFrame(int64_t index, float& left, float& right) const;
    bool StreamFrame(int64_t index, float& left, float& right);
    // Decodes the next piece of the stream after the window, keeping the window's last frame.
    bool Advance();

    std::shared_ptr<const SampleData> mSample;
    std::unique_ptr<OggStream> mStream;
    std::vector<float> mWindow;
    int64_t mWindowStart = 0;
    int64_t mWindowFrames = 0;
    int mChannels = 0;
    int mSampleRate = 0;
};

} // namespace Vessin
