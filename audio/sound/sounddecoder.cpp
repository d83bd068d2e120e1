/*
 * Decodes a whole sound file into memory. DetectSoundFormat picks the format from the file's first
 * bytes, and DecodeSound dispatches to one of two paths. The WAV path trims the file's chunks,
 * decodes the samples and checks the sample rate. The OGG path opens a stream and reads it in
 * chunks until the stream returns no frames. Every failure returns false and leaves its reason in
 * error.
 */
#include "audio/sound/sounddecoder.h"

#include "audio/sound/oggstream.h"
#include "audio/sound/soundfilecheck.h"
#include "platform/wavdecoder.h"

namespace Vessin {

namespace {

bool DecodeOgg(const std::string& bytes, SampleData& data, std::string& error)
{
    OggStream stream;
    // Open takes its bytes by value, so this copies the caller's file.
    if (!stream.Open(bytes, error))
        return false;
    data.channels = stream.Channels();
    data.sampleRate = stream.SampleRate();
    constexpr int kChunkFrames = 4096;
    for (;;) {
        const std::size_t used = data.samples.size();
        // Grows the buffer by one full chunk, reads into it, then shrinks it to what was read. For
        // example, a stereo read that returns 1000 frames first adds 8192 floats, then keeps only
        // 2000 of them.
        data.samples.resize(used + kChunkFrames * static_cast<std::size_t>(data.channels));
        const int got = stream.Read(&data.samples[used], kChunkFrames);
        data.samples.resize(used + static_cast<std::size_t>(got * data.channels));
        if (got == 0)
            break;
        // A count beyond MaxFrames means the decoder is producing nonsense, so decoding stops
        // before memory use grows without limit.
        if (data.FrameCount() > stream.MaxFrames()) {
            error = "OGG Vorbis file that decodes to more sound than it can hold";
            return false;
        }
    }
    if (data.samples.empty()) {
        error = "OGG Vorbis file without any sound";
        return false;
    }
    return true;
}

bool DecodeWavFile(const std::string& bytes, SampleData& data, std::string& error)
{
    std::string trimmed;
    // TrimWavChunks leaves trimmed empty when the file needs no changes, so the original bytes go
    // to the decoder.
    if (!TrimWavChunks(bytes, trimmed, error) ||
        !DecodeWav(trimmed.empty() ? bytes : trimmed, data.samples, data.channels,
                   data.sampleRate, error))
        return false;
    if (!IsPlayableSampleRate(data.sampleRate)) {
        error = "WAV file with a sample rate of " + std::to_string(data.sampleRate) + " Hz";
        return false;
    }
    return true;
}

} // namespace

SoundFormat DetectSoundFormat(const std::string& bytes)
{
    // The size checks keep each compare inside the bytes.
    if (bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0)
        return SoundFormat::Wav;
    if (bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0)
        return SoundFormat::Ogg;
    return SoundFormat::Unknown;
}

bool DecodeSound(const std::string& bytes, SampleData& data, std::string& error)
{
    // DecodeOgg appends to data.samples, so data is reset first to drop the results of any earlier
    // call.
    data = SampleData();
    switch (DetectSoundFormat(bytes)) {
    case SoundFormat::Wav:
        return DecodeWavFile(bytes, data, error);
    case SoundFormat::Ogg:
        return DecodeOgg(bytes, data, error);
    case SoundFormat::Unknown:
        break;
    }
    error = "neither a WAV nor an OGG file";
    return false;
}

} // namespace Vessin
