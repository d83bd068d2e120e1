#pragma once
#include "audio/sound/mixer.h"
#include "audio/sound/sounddecoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Vessin {

// The four bytes of value, least significant first, as sound files store their lengths.
inline std::string Little32(uint32_t value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    return bytes;
}

// The bytes with the four from the offset on replaced by the value, least significant first.
inline std::string WithLittle32(std::string bytes, std::size_t at, uint32_t value)
{
    bytes.replace(at, 4, Little32(value));
    return bytes;
}

// The bytes of a 16-bit PCM WAV file whose every sample holds value.
inline std::string MakeWav(int frames, float value, int channels = 1, int rate = 48000)
{
    auto u16 = [](uint16_t v) {
        return std::string(reinterpret_cast<const char*>(&v), 2);
    };
    const uint32_t dataBytes = static_cast<uint32_t>(frames * channels * 2);
    std::string wav = "RIFF" + Little32(36 + dataBytes) + "WAVE";
    wav += "fmt " + Little32(16) + u16(1) + u16(static_cast<uint16_t>(channels)) +
           Little32(static_cast<uint32_t>(rate)) +
           Little32(static_cast<uint32_t>(rate * channels * 2)) +
           u16(static_cast<uint16_t>(channels * 2)) + u16(16);
    wav += "data" + Little32(dataBytes);
    const int16_t sample = static_cast<int16_t>(std::lround(value * 32767.0f));
    for (int i = 0; i < frames * channels; ++i)
        wav += u16(static_cast<uint16_t>(sample));
    return wav;
}

inline std::shared_ptr<const SampleData> DecodedWav(int frames, float value, int channels = 1)
{
    auto data = std::make_shared<SampleData>();
    std::string error;
    EXPECT_TRUE(DecodeSound(MakeWav(frames, value, channels), *data, error)) << error;
    return data;
}

// The whole file's bytes; empty when it cannot be read.
inline std::string FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The bytes of a file of tests/fixtures/audio.
inline std::string FixtureBytes(const std::string& name)
{
    return FileBytes(std::string(VESSIN_FIXTURES_DIR) + "/audio/" + name);
}

// The bytes of a sound the game ships, in game/resource/sounds.
inline std::string ShippedSoundBytes(const std::string& name)
{
    return FileBytes(std::string(VESSIN_GAME_DIR) + "/resource/sounds/" + name);
}

// The offset of the last page of a whole OGG file: each page is its 27-byte header, its segment
// table and the segments the table lists.
inline std::size_t LastOggPage(const std::string& ogg)
{
    std::size_t last = 0;
    for (std::size_t at = 0; at + 27 <= ogg.size();) {
        last = at;
        const std::size_t segments = static_cast<unsigned char>(ogg[at + 26]);
        at += 27 + segments;
        for (std::size_t i = 0; i < segments; ++i)
            at += static_cast<unsigned char>(ogg[last + 27 + i]);
    }
    return last;
}

// Renders frameCount stereo frames into a fresh buffer.
inline std::vector<float> Pull(Mixer& mixer, int frameCount)
{
    std::vector<float> frames(static_cast<std::size_t>(2 * frameCount), 0.0f);
    mixer.Render(frames.data(), frameCount);
    return frames;
}

inline int NonSilentFrames(const std::vector<float>& frames)
{
    int count = 0;
    for (std::size_t i = 0; i + 1 < frames.size(); i += 2)
        if (frames[i] != 0.0f || frames[i + 1] != 0.0f)
            ++count;
    return count;
}

} // namespace Vessin
