// The checks made before a sound file reaches its decoder: real layouts pass, lengths beyond the
// file and absurd sample rates are refused with their reason.
#include "audio/sound/oggstream.h"
#include "audio/sound/sounddecoder.h"
#include "soundfixtures.h"

#include <gtest/gtest.h>

namespace Vessin {
namespace {

// A RIFF chunk as it stands in the file, with no pad byte.
std::string Chunk(const std::string& name, const std::string& body)
{
    return name + Little32(static_cast<uint32_t>(body.size())) + body;
}

// The WAV file's bytes with its data chunk's length replaced.
std::string WithDataLength(const std::string& wav, uint32_t length)
{
    return WithLittle32(wav, 40, length);
}

struct Case {
    const char* what;
    std::string bytes;
    const char* error; // empty when the file decodes
};

TEST(SoundFileCheckTest, RealLayoutsDecodeAndLengthsBeyondTheFileAreRefused)
{
    const std::string wav = MakeWav(100, 0.5f);
    const std::string header = wav.substr(0, 36);
    const std::string data = wav.substr(36);
    const std::string ogg = FixtureBytes("tone.ogg");
    // The comment header starts the second page, at byte 58 + 27 + 14; its vendor length
    // follows the packet's type and "vorbis", and the comment count the 52-byte vendor.
    constexpr std::size_t kVendorLength = 99 + 7;
    constexpr std::size_t kCommentCount = kVendorLength + 4 + 52;
    // In the identification header on the first page: type, "vorbis", version, channels.
    constexpr std::size_t kSampleRate = 28 + 12;
    const std::vector<Case> cases = {
        {"odd chunk padded before the data", header + Chunk("LIST", "abc") + '\0' + data, ""},
        {"odd last chunk without its pad", wav + Chunk("junk", "abc"), ""},
        {"stray bytes after the chunks", wav + "abcde", ""},
        {"OGG as shipped", ogg, ""},
        {"WAV data chunk empty", header + Chunk("data", ""), "WAV file without any sound"},
        {"WAV data beyond the file", WithDataLength(wav, 201),
         "WAV chunk \"data\" at byte 36 claims 201 bytes where 200 are left"},
        {"WAV chunk name unprintable, length beyond", wav + "\x01\x02zz" + Little32(9) + "x",
         "WAV chunk \"??zz\" at byte 244 claims 9 bytes where 1 are left"},
        {"WAV without data", header, "WAV file without a data chunk"},
        {"OGG with bytes after its last page", ogg + "junk", "no OGG page at byte 4027"},
        {"OGG page cut short", ogg.substr(0, 100),
         "the OGG page at byte 58 claims 3145 bytes where 1 are left"},
        {"OGG of the first page only", ogg.substr(0, 58), "without the three Vorbis headers"},
        {"OGG vendor beyond its packet", WithLittle32(ogg, kVendorLength, 0x80000000u),
         "the Vorbis comment header's vendor claims 2147483648 bytes where 57 are left"},
        {"OGG comments beyond their packet", WithLittle32(ogg, kCommentCount, 2),
         "the Vorbis comment header claims 2 comments where 1 bytes are left"},
        {"WAV at a million frames a second", MakeWav(100, 0.5f, 1, 1000000),
         "WAV file with a sample rate of 1000000 Hz"},
        {"OGG at more than a billion frames a second", WithLittle32(ogg, kSampleRate, 1459731328),
         "with a sample rate of 1459731328 Hz"},
    };
    for (const Case& c : cases) {
        SampleData sound;
        std::string error;
        EXPECT_EQ(DecodeSound(c.bytes, sound, error), *c.error == '\0') << c.what << ": " << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

TEST(SoundFileCheckTest, StreamsAreCheckedAsWell)
{
    OggStream stream;
    std::string error;
    EXPECT_FALSE(stream.Open(FixtureBytes("tone.ogg").substr(0, 100), error));
    EXPECT_NE(error.find("claims 3145 bytes"), std::string::npos) << error;
}

} // namespace
} // namespace Vessin
