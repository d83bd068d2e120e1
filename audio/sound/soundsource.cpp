/*
 * Supplies stereo frames from one of two sources. The first is shared decoded samples. The second
 * is an OGG stream read through a window that Advance refills 4096 frames at a time, starting at
 * mWindowStart. Restart rewinds a stream and empties its window.
 */
#include "audio/sound/soundsource.h"

#include <algorithm>

namespace Vessin {

namespace {

constexpr int kStreamChunkFrames = 4096;

} // namespace

// The sample pointer must not be null, because the initialisers read from it.
SoundSource::SoundSource(std::shared_ptr<const SampleData> sample)
    : mSample(std::move(sample)), mChannels(mSample->channels), mSampleRate(mSample->sampleRate)
{
}

SoundSource::SoundSource(std::unique_ptr<OggStream> stream)
    : mStream(std::move(stream)), mChannels(mStream->Channels()), mSampleRate(mStream->SampleRate())
{
}

bool SoundSource::SampleFrame(int64_t index, float& left, float& right) const
{
    if (index < 0 || index >= mSample->FrameCount())
        return false;
    const float* frame = &mSample->samples[static_cast<std::size_t>(index * mChannels)];
    left = frame[0];
    // For mono, mChannels - 1 is 0, so both sides get the same sample.
    right = frame[mChannels - 1];
    return true;
}

bool SoundSource::StreamFrame(int64_t index, float& left, float& right)
{
    // Frames before the window have already been dropped.
    if (index < mWindowStart)
        return false;
    while (index >= mWindowStart + mWindowFrames)
        if (!Advance())
            return false;
    const float* frame = &mWindow[static_cast<std::size_t>((index - mWindowStart) * mChannels)];
    left = frame[0];
    right = frame[mChannels - 1];
    return true;
}

bool SoundSource::Advance()
{
    // The last frame stays so that interpolation between two windows still finds it.
    const int64_t kept = std::min<int64_t>(mWindowFrames, 1);
    // The kept count is 0 only on the first fill.
    if (kept > 0)
        std::copy(mWindow.end() - mChannels, mWindow.end(), mWindow.begin());
    mWindow.resize(static_cast<std::size_t>((kept + kStreamChunkFrames) * mChannels));
    const int got =
        mStream->Read(&mWindow[static_cast<std::size_t>(kept * mChannels)], kStreamChunkFrames);
    // For example, a window at 0 that holds 4097 frames moves to 4096, with that frame now in slot
    // 0.
    mWindowStart += mWindowFrames - kept;
    mWindowFrames = kept + got;
    mWindow.resize(static_cast<std::size_t>(mWindowFrames * mChannels));
    // When this returns false, the window holds only the kept frame.
    return got > 0;
}

void SoundSource::Restart()
{
    // Decoded samples have nothing to rewind.
    if (!mStream)
        return;
    mStream->Rewind();
    mWindow.clear();
    mWindowStart = 0;
    mWindowFrames = 0;
}

} // namespace Vessin
