// Sound and texture files whose lengths or formats lie: each is named with its reason and left
// out, the shipped ones still load, and the run ends cleanly. Sound files cut short or with bytes
// after their sound, as common tools leave them, play what they hold.
#include "blackbox/blackboxrun.h"
#include "blackbox/scriptscene.h"
#include "tests/audio/soundfixtures.h"
#include "tests/objects/scenetestfolder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Vessin {
namespace {

namespace fs = std::filesystem;

std::string Shipped(const std::string& relativePath)
{
    return ReadWholeFile(fs::path(VESSIN_GAME_DIR) / relativePath);
}

const std::string kWav = Shipped("resource/sounds/bump.wav");
const std::string kOgg = Shipped("resource/sounds/logo_theme.ogg");
const std::string kPng = Shipped("resource/textures/editor_no_texture.png");
// In the shipped OGG file: the "fmt " and "data" chunk lengths of the WAV file; the vendor length
// and the comment count of the comment header, which starts the second page.
constexpr std::size_t kWavFormatLength = 16;
constexpr std::size_t kWavDataLength = 40;
constexpr std::size_t kOggVendorLength = 106;
constexpr std::size_t kOggCommentCount = 162;

struct HostileMedia {
    const char* path;
    std::string bytes;
    std::vector<std::string> expected;
};

const std::vector<HostileMedia> kFiles = {
    {"resource/sounds/nosound.wav",
     MakeWav(0, 0.0f),
     {"Audio: Loading Sound file: nosoundfailed\n",
      "resource/sounds/nosound.wav: WAV file without any sound\n"}},
    {"resource/sounds/longformat.wav",
     WithLittle32(kWav, kWavFormatLength, 0xffffffff),
     {"resource/sounds/longformat.wav: WAV chunk \"fmt \" at byte 12 claims 4294967295 bytes "
      "where 11544 are left\n"}},
    {"resource/sounds/vendor.ogg",
     WithLittle32(kOgg, kOggVendorLength, 0x7fffffff),
     {"Audio: Loading Sound file: vendorfailed\n",
      "resource/sounds/vendor.ogg: the Vorbis comment header's vendor claims 2147483647 bytes "
      "where 57 are left\n"}},
    {"resource/sounds/comments.ogg",
     WithLittle32(kOgg, kOggCommentCount, 0x7fffffff),
     {"resource/sounds/comments.ogg: the Vorbis comment header claims 2147483647 comments where "
      "1 bytes are left\n"}},
    {"resource/sounds/cut.ogg",
     kOgg.substr(0, 2000),
     {"resource/sounds/cut.ogg: the OGG page at byte 58 claims 3145 bytes where 1901 are left\n"}},
    {"resource/textures/radiance.png",
     "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 64 +X 64\n\x02\x02\x00\x40\x85",
     {"TEXTURE MANAGER : Key: radiance\n"}},
    {"resource/textures/bitmap.png",
     "BM\x36\x00\x00\x00\x00\x00",
     {"TEXTURE MANAGER : Key: bitmap\n"}},
    {"resource/textures/cutpng.png", kPng.substr(0, 40), {"TEXTURE MANAGER : Key: cutpng\n"}},
};

TEST(HostileMediaTest, LyingSoundAndImageFilesAreNamedAndLeftOutAndTheRunEndsCleanly)
{
    BlackBoxRun run;
    for (const HostileMedia& file : kFiles)
        run.WriteFile(file.path, file.bytes);

    const std::string out = run.RunUntilStartedThenStop();
    for (const HostileMedia& file : kFiles)
        for (const std::string& line : file.expected)
            EXPECT_NE(out.find(line), std::string::npos) << file.path << ": " << line << "\n"
                                                         << out;
    for (const char* shipped :
         {"Loading Sound file: bumpfailed", "Loading Sound file: logo_theme",
          "TEXTURE MANAGER : Key: editor_no_texture\n", "runtime error", "AddressSanitizer"})
        EXPECT_EQ(out.find(shipped), std::string::npos) << shipped << "\n" << out;
}

// Sound files as tools leave them; each is in the sound table under its name without extension.
const std::vector<std::pair<std::string, std::string>> kPlayable = {
    {"cutcopy.wav", kWav.substr(0, kWav.size() - 1001)},
    {"longdata.wav", WithLittle32(kWav, kWavDataLength, 0x7ffffff0)},
    {"recorder.wav", WithLittle32(WithLittle32(kWav, kWavDataLength, 0xffffffff), 4, 0xffffffff)},
    {"cutchunk.wav", kWav + "LIST" + Little32(100) + "INFO"},
    {"tagged.ogg", kOgg + "TAG" + std::string(125, ' ')},
    {"cutpage.ogg", kOgg.substr(0, kOgg.size() - 100)},
};

std::string SoundName(const std::string& file)
{
    return fs::path(file).stem().string();
}

TEST(HostileMediaTest, SoundFilesAsToolsLeaveThemPlayWhatTheyHold)
{
    BlackBoxRun run;
    std::string names;
    for (const auto& [file, bytes] : kPlayable) {
        run.WriteFile("resource/sounds/" + file, bytes);
        names += std::string(names.empty() ? "" : ", ") + "\"" + SoundName(file) + "\"";
    }
    // Each plays as an endless effect (the index it gets, or -1 when it is not in the table) and
    // as the music, streamed from its file (0, or -1 when the stream does not open).
    run.WriteFile("resource/scripts/play.lua", "local names = {" + names + R"(}
function Start()
    for _, name in ipairs(names) do
        Console.WriteLine("P " .. name .. " " .. Audio:PlaySound(name, true) .. " " ..
            Audio:PlayBGM(name))
    end
    Engine.ExitGame()
end
)");
    run.WriteFile("resource/scene/logo.scene",
                  Scene({SceneObject("Player", {"resource/scripts/play.lua"})}));
    run.Start();
    ASSERT_EQ(run.Wait(std::chrono::seconds(120)), 0) << run.Output();

    const std::string out = run.Output();
    for (std::size_t i = 0; i < kPlayable.size(); ++i) {
        const std::string line =
            "P " + SoundName(kPlayable[i].first) + " " + std::to_string(i) + " 0\n";
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    }
    for (const char* fault : {"Loading Sound file", "Unable to find sound", "PlayBGM::",
                              "runtime error", "AddressSanitizer", "SCRIPT:"})
        EXPECT_EQ(out.find(fault), std::string::npos) << fault << "\n" << out;
}

} // namespace
} // namespace Vessin
