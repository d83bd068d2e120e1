/*
 * Puts the Mixer behind a mutex and an optional output device. When an opener is given, the device
 * calls Pull to fill its buffers at kOutputRate. Without a device, Update renders into a scratch
 * buffer, so channels still advance with game time and finish. Files are read as data files.
 * CreateSound decodes a whole file, while CreateStream keeps an OGG file as a stream. Mixer
 * changes from these calls go through Access.
 */
#include "audio/sound/soundsystem.h"

#include "audio/sound/sounddecoder.h"
#include "engine/files/datafile.h"

#include <algorithm>
#include <cmath>

namespace Vessin {

namespace {

constexpr int kSilentChunkFrames = 1024;

bool ReadSoundFile(const std::string& path, std::string& bytes, std::string& error)
{
    if (ReadDataFile(path, bytes, error))
        return true;
    error = path + ": " + error;
    return false;
}

} // namespace

SoundSystem::SoundSystem(const DeviceOpener& openDevice)
{
    // The callback captures this, so the device must not outlive the system.
    if (openDevice)
        mDevice = openDevice(kOutputRate,
                             [this](float* frames, int frameCount) { Pull(frames, frameCount); });
}

SoundSystem::~SoundSystem()
{
    // Ends the device before the other members are destroyed, because its callback uses the mutex
    // and the mixer.
    mDevice.reset();
}

void SoundSystem::Pull(float* frames, int frameCount)
{
    // Render adds into frames, so the buffer must start at zero. The fill happens outside the
    // lock, which keeps the lock short.
    std::fill(frames, frames + 2 * frameCount, 0.0f);
    std::lock_guard<std::mutex> lock(mMutex);
    mMixer.Render(frames, frameCount);
}

SoundResult SoundSystem::CreateSound(const std::string& path, SoundHandle& sound,
                                     std::string& error)
{
    std::string bytes;
    if (!ReadSoundFile(path, bytes, error))
        return SoundResult::FileError;
    return AddDecoded(path, bytes, sound, error);
}

SoundResult SoundSystem::AddDecoded(const std::string& path, const std::string& bytes,
                                    SoundHandle& sound, std::string& error)
{
    auto sample = std::make_shared<SampleData>();
    if (!DecodeSound(bytes, *sample, error)) {
        error = path + ": " + error;
        return SoundResult::FormatError;
    }
    sound = Access([&](Mixer& mixer) { return mixer.AddSample(std::move(sample)); });
    // A null handle means the sound table is full, and this is reported as a format error.
    return sound.IsNull() ? SoundResult::FormatError : SoundResult::Ok;
}

SoundResult SoundSystem::CreateStream(const std::string& path, SoundHandle& sound,
                                      std::string& error)
{
    std::string bytes;
    if (!ReadSoundFile(path, bytes, error))
        return SoundResult::FileError;
    // Unknown formats also take this path, where DecodeSound rejects them.
    if (DetectSoundFormat(bytes) != SoundFormat::Ogg) {
        // A WAV file is raw samples already: it plays from memory, looping like a stream.
        const SoundResult made = AddDecoded(path, bytes, sound, error);
        if (made == SoundResult::Ok)
            Access([&](Mixer& mixer) { return mixer.SetMode(sound, LoopMode::Normal); });
        return made;
    }
    auto stream = std::make_unique<OggStream>();
    if (!stream->Open(std::move(bytes), error)) {
        error = path + ": " + error;
        return SoundResult::FormatError;
    }
    sound = Access([&](Mixer& mixer) { return mixer.AddStream(std::move(stream)); });
    return sound.IsNull() ? SoundResult::FormatError : SoundResult::Ok;
}

void SoundSystem::Update(float seconds)
{
    // With a device, the device drives rendering. Values that are not positive, NaN or infinite
    // are ignored.
    if (mDevice || !(seconds > 0.0f) || !std::isfinite(seconds))
        return;
    // A stall longer than this is not worth catching up.
    mSilentBacklog = std::min(mSilentBacklog + static_cast<double>(seconds) * kOutputRate,
                              static_cast<double>(kOutputRate));
    mSilentFrames.resize(2 * kSilentChunkFrames);
    // Renders in chunks and carries fractions forward. For example, a backlog of 2500.4 renders
    // 1024, 1024 and 452 frames, leaving 0.4 for the next Update.
    while (mSilentBacklog >= 1.0) {
        const int frames = static_cast<int>(std::min<double>(mSilentBacklog, kSilentChunkFrames));
        mSilentBacklog -= frames;
        Pull(mSilentFrames.data(), frames);
    }
}

} // namespace Vessin
