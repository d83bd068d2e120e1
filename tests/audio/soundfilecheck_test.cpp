// The checks made before a sound file reaches its decoder: real layouts, and files cut short or
// with bytes after their sound as common tools leave them, play what they hold; lengths that
// would make a decoder read or allocate beyond the file, and absurd sample rates, are refused
// with their reason.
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
    // The file whose sound this one's must equal, sample for sample: the part it holds whole.
    // Empty: not compared.
    std::string playsAs = {};
};

TEST(SoundFileCheckTest, FilesPlayWhatTheyHoldAndLengthsThatCouldHurtAreRefused)
{
    const std::string wav = MakeWav(100, 0.5f);
    const std::string header = wav.substr(0, 36);
    const std::string data = wav.substr(36);
    const std::string ogg = FixtureBytes("tone.ogg");
    // The shipped theme has several pages of sound, so a cut in its last one leaves some.
    const std::string theme = ShippedSoundBytes("logo_theme.ogg");
    const std::size_t lastPage = LastOggPage(theme);
    // The comment header starts the second page, at byte 58 + 27 + 14; its vendor length
    // follows the packet's type and "vorbis", and the comment count the 52-byte vendor. With no
    // comments, the framing byte ends the 68-byte packet, which is the page's first segment.
    constexpr std::size_t kCommentSegment = 58 + 27;
    constexpr std::size_t kVendorLength = 99 + 7;
    constexpr std::size_t kCommentCount = kVendorLength + 4 + 52;
    constexpr std::size_t kFramingByte = kCommentCount + 4;
    const std::string noFraming = ogg.substr(0, kCommentSegment) + '\x43' +
                                  ogg.substr(kCommentSegment + 1, kFramingByte - kCommentSegment - 1) +
                                  ogg.substr(kFramingByte + 1);
    // In the identification header on the first page: type, "vorbis", version, channels.
    constexpr std::size_t kSampleRate = 28 + 12;
    // An ID3v1 tag, as tag editors append it to any file.
    const std::string id3 = "TAG" + std::string(125, ' ');
    const std::vector<Case> cases = {
        {"odd chunk padded before the data", header + Chunk("LIST", "abc") + '\0' + data, ""},
        {"odd last chunk without its pad", wav + Chunk("junk", "abc"), ""},
        {"stray bytes after the chunks", wav + "abcde", ""},
        {"OGG as shipped", ogg, ""},
        {"WAV cut copy, its data chunk claiming more", wav.substr(0, 193), "",
         MakeWav(74, 0.5f)},
        {"WAV data beyond the file by a byte", WithDataLength(wav, 201), "", wav},
        {"WAV of a recorder that never wrote its lengths",
         WithLittle32(WithDataLength(wav, 0xffffffffu), 4, 0xffffffffu), "", wav},
        {"WAV with a chunk after its data cut off", wav + "LIST" + Little32(100) + "INFOab", "",
         wav},
        {"OGG with a tag after its last page", ogg + id3, "", ogg},
        {"OGG with a few bytes after its last page", ogg + "junk", "", ogg},
        {"OGG with its last page cut in its body", theme.substr(0, theme.size() - 100), "",
         theme.substr(0, lastPage)},
        {"OGG with its last page cut in its segment table", theme.substr(0, lastPage + 30), "",
         theme.substr(0, lastPage)},
        {"OGG with its last page cut in its header", theme.substr(0, lastPage + 10), "",
         theme.substr(0, lastPage)},
        {"OGG comment header without its framing byte", noFraming, "", ogg},
        {"WAV data chunk empty", header + Chunk("data", ""), "WAV file without any sound"},
        {"WAV cut right after its data chunk's header", header + "data" + Little32(200),
         "WAV file without any sound"},
        {"WAV chunk before the data beyond the file, name unprintable",
         wav.substr(0, 12) + "\x01\x02zz" + Little32(9) + "x",
         "WAV chunk \"??zz\" at byte 12 claims 9 bytes where 1 are left"},
        {"WAV without data", header, "WAV file without a data chunk"},
        {"OGG cut in its headers", ogg.substr(0, 100),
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
        if (c.playsAs.empty())
            continue;
        SampleData expected;
        ASSERT_TRUE(DecodeSound(c.playsAs, expected, error)) << c.what << ": " << error;
        EXPECT_GT(expected.FrameCount(), 0) << c.what;
        EXPECT_EQ(sound.samples, expected.samples) << c.what;
        EXPECT_EQ(sound.channels, expected.channels) << c.what;
        EXPECT_EQ(sound.sampleRate, expected.sampleRate) << c.what;
    }
}

// Music streams from the same bytes: a cut or tagged file streams the sound it holds whole.
TEST(SoundFileCheckTest, StreamsPlayWhatTheFileHoldsAsWell)
{
    const std::string theme = ShippedSoundBytes("logo_theme.ogg");
    const std::string whole = theme.substr(0, LastOggPage(theme));
    SampleData expected;
    std::string error;
    ASSERT_TRUE(DecodeSound(whole, expected, error)) << error;
    for (const std::string& bytes : {theme.substr(0, theme.size() - 100), whole + "TAG"}) {
        OggStream stream;
        ASSERT_TRUE(stream.Open(bytes, error)) << error;
        std::vector<float> streamed;
        std::vector<float> piece(4096 * 2);
        for (int got = 1; got > 0;) {
            got = stream.Read(piece.data(), 4096);
            streamed.insert(streamed.end(), piece.begin(), piece.begin() + got * stream.Channels());
        }
        EXPECT_EQ(streamed.size(), expected.samples.size());
        EXPECT_TRUE(streamed == expected.samples);
    }

    OggStream cut;
    EXPECT_FALSE(cut.Open(FixtureBytes("tone.ogg").substr(0, 100), error));
    EXPECT_NE(error.find("claims 3145 bytes"), std::string::npos) << error;
}

} // namespace
} // namespace Vessin
