#include "audio/sound/soundsystem.h"
#include "blackbox/blackboxrun.h"
#include "platform/audiodevice.h"
#include "soundfixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace Vessin {
namespace {

// Points SDL's sound output at its "disk" driver, which writes the device's frames to a file in
// real time; the variables are restored afterwards.
class DiskOutput {
public:
    DiskOutput()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vessin_disk_audio_XXXXXX").string();
        const int fd = mkstemp(pattern.data());
        if (fd >= 0)
            close(fd);
        path = pattern;
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        mSavedDriver = driver ? driver : "";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    }
    ~DiskOutput()
    {
        if (mSavedDriver.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", mSavedDriver.c_str(), 1);
        unsetenv("SDL_DISKAUDIOFILE");
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }

    std::vector<float> Frames() const
    {
        std::ifstream file(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
        std::vector<float> samples(bytes.size() / sizeof(float));
        if (!samples.empty())
            std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
        return samples;
    }

    std::string path;

private:
    std::string mSavedDriver;
};

// The device plays in real time, however slowly the test runs beside it, so the test waits for
// what it checks to be in the file: a tenth of a second of silence before it plays the sound, then
// the sound.
TEST(DiskOutputTest, TheOutputIsSilentBeforeASoundAndCarriesItAfter)
{
    constexpr std::size_t kTenthOfASecond = 2u * 4800u;
    const auto sounding = [](const std::vector<float>& samples) {
        return std::any_of(samples.begin(), samples.end(), [](float s) { return s != 0.0f; });
    };
    DiskOutput disk;
    {
        SoundSystem system(&OpenSdlAudioDevice);
        ASSERT_FALSE(system.IsSilent());
        ASSERT_TRUE(PollUntil([&] { return disk.Frames().size() >= kTenthOfASecond; }, kDeadline))
            << "the device wrote no tenth of a second";
        system.Access([](Mixer& mixer) {
            const GroupHandle group = mixer.CreateGroup("SFX");
            const SoundHandle sound = mixer.AddSample(DecodedWav(48000, 0.5f));
            ChannelHandle channel;
            return mixer.Play(sound, group, false, channel);
        });
        ASSERT_TRUE(PollUntil([&] { return sounding(disk.Frames()); }, kDeadline))
            << "the sound reached the file";
    }
    const std::vector<float> samples = disk.Frames();
    std::size_t first = 0;
    while (first < samples.size() && samples[first] == 0.0f)
        ++first;
    ASSERT_LT(first, samples.size()) << "the sound reached the file";
    EXPECT_GE(first, kTenthOfASecond) << "at least a tenth of a second of silence came first";
    EXPECT_NEAR(samples[first], 0.5f, 1e-3);
    EXPECT_NEAR(samples.back(), 0.5f, 1e-3) << "the sound went on to the end";
}

} // namespace
} // namespace Vessin
