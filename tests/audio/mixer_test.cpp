/*
 * Tests of the Mixer and the SoundSystem around it, driven entirely by rendering. The fixture
 * builds MASTER over SFX plus an unconnected OTHER group and a 480-frame mono tone at 0.5. Each
 * test plays sounds into those groups, changes loop, volume, pause, mute or handle state, then
 * calls Pull to render stereo frames. NonSilentFrames counts the frames that carry sound, so
 * timing shows up as a frame count. The decoder and SoundSystem tests at the end build their own
 * data, and do not use the fixture.
 */
#include "audio/sound/mixer.h"
#include "audio/sound/soundsystem.h"
#include "soundfixtures.h"

#include <gtest/gtest.h>

namespace Vessin {
namespace {

// A hundredth of a second at the mixer's 48000 rate; most frame counts below are multiples of it.
constexpr int kLength = 480;

// MASTER over SFX, as the audio system builds them, plus an unrelated group.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        master = mixer.CreateGroup("MASTER");
        sfx = mixer.CreateGroup("SFX");
        other = mixer.CreateGroup("OTHER");
        // Makes SFX a child of MASTER, so MASTER's volume, pause, mute and stop reach channels in
        // SFX but not in OTHER.
        ASSERT_EQ(mixer.AddGroup(master, sfx), SoundResult::Ok);
        tone = mixer.AddSample(DecodedWav(kLength, 0.5f));
        ASSERT_FALSE(tone.IsNull());
    }

    // Starts the sound unpaused and fails the test if Play does not return Ok; the returned handle
    // is unset in that case.
    ChannelHandle Play(SoundHandle sound, GroupHandle group)
    {
        ChannelHandle channel;
        EXPECT_EQ(mixer.Play(sound, group, false, channel), SoundResult::Ok);
        return channel;
    }

    Mixer mixer{48000};
    GroupHandle master, sfx, other;
    SoundHandle tone;
};

TEST_F(MixerTest, CountedLoopsPlayTheSoundCountPlusOneTimesThenEnd)
{
    // Each pass pulls ten tone lengths, far more than the longest run of four plays (1920 frames).
    // So the channel has ended, and its handle is stale, before the next pass plays the tone
    // again.
    for (int loops : {0, 1, 3}) {
        SCOPED_TRACE(loops);
        ASSERT_EQ(mixer.SetMode(tone, LoopMode::Normal), SoundResult::Ok);
        ASSERT_EQ(mixer.SetLoopCount(tone, loops), SoundResult::Ok);
        const ChannelHandle channel = Play(tone, sfx);
        EXPECT_EQ(NonSilentFrames(Pull(mixer, 10 * kLength)), (loops + 1) * kLength);
        bool playing = true;
        EXPECT_EQ(mixer.IsPlaying(channel, playing), SoundResult::InvalidHandle);
    }
}

TEST_F(MixerTest, LoopCountsAreTakenAtPlayTime)
{
    ASSERT_EQ(mixer.SetMode(tone, LoopMode::Normal), SoundResult::Ok);
    ASSERT_EQ(mixer.SetLoopCount(tone, -1), SoundResult::Ok);
    const ChannelHandle endless = Play(tone, sfx);
    // Changing the mode after Play must not reach the running channel: it keeps its endless count
    // through twenty lengths.
    ASSERT_EQ(mixer.SetMode(tone, LoopMode::Off), SoundResult::Ok);
    Pull(mixer, 20 * kLength);
    bool playing = false;
    EXPECT_EQ(mixer.IsPlaying(endless, playing), SoundResult::Ok);
    EXPECT_TRUE(playing);
}

TEST_F(MixerTest, GainIsTheChannelVolumeTimesEveryGroupAboveIt)
{
    struct Case {
        float channel, sfx, master, heard;
    };
    // The heard level is the tone's 0.5 times the three volumes: for example 0.5 × 0.5 × 0.5 × 0.5
    // = 0.0625. A zero on the group silences the channel.
    for (const Case& c : {Case{1.0f, 1.0f, 1.0f, 0.5f}, Case{0.5f, 1.0f, 1.0f, 0.25f},
                          Case{0.5f, 0.5f, 0.5f, 0.0625f}, Case{1.0f, 0.0f, 1.0f, 0.0f}}) {
        ASSERT_EQ(mixer.SetVolume(sfx, c.sfx), SoundResult::Ok);
        ASSERT_EQ(mixer.SetVolume(master, c.master), SoundResult::Ok);
        const ChannelHandle channel = Play(tone, sfx);
        ASSERT_EQ(mixer.SetVolume(channel, c.channel), SoundResult::Ok);
        const std::vector<float> frames = Pull(mixer, 4);
        // The mono tone must land equally in the left sample and the right sample of the first
        // frame.
        EXPECT_NEAR(frames[0], c.heard, 1e-4) << c.channel << " " << c.sfx << " " << c.master;
        EXPECT_NEAR(frames[1], c.heard, 1e-4);
        // Stopping the channel leaves the next case's tone alone in the mix, so the levels of two
        // cases do not add up.
        mixer.Stop(channel);
    }
}

TEST_F(MixerTest, PauseHoldsThePositionWhileMuteLetsItRun)
{
    const ChannelHandle paused = Play(tone, sfx);
    ASSERT_EQ(mixer.SetPaused(master, true), SoundResult::Ok);
    EXPECT_EQ(NonSilentFrames(Pull(mixer, 100)), 0);
    ASSERT_EQ(mixer.SetPaused(master, false), SoundResult::Ok);
    // Pausing freezes the position, so all 480 frames still play after the resume.
    EXPECT_EQ(NonSilentFrames(Pull(mixer, 2 * kLength)), kLength) << "nothing was skipped";
    mixer.Stop(paused);

    Play(tone, sfx);
    ASSERT_EQ(mixer.SetMute(master, true), SoundResult::Ok);
    EXPECT_EQ(NonSilentFrames(Pull(mixer, 100)), 0);
    ASSERT_EQ(mixer.SetMute(master, false), SoundResult::Ok);
    // Muting lets the position run, so the 100 frames rendered while muted are gone and 380
    // remain.
    EXPECT_EQ(NonSilentFrames(Pull(mixer, 2 * kLength)), kLength - 100) << "muted frames passed";
}

TEST_F(MixerTest, ChannelsStartPausedWhenAsked)
{
    ChannelHandle channel;
    ASSERT_EQ(mixer.Play(tone, sfx, true, channel), SoundResult::Ok);
    EXPECT_EQ(NonSilentFrames(Pull(mixer, 10)), 0);
    bool paused = false;
    EXPECT_EQ(mixer.GetPaused(channel, paused), SoundResult::Ok);
    EXPECT_TRUE(paused);
}

TEST_F(MixerTest, AStoppedChannelsHandleStaysInvalidWhenItsSlotIsReused)
{
    const ChannelHandle first = Play(tone, sfx);
    ASSERT_EQ(mixer.Stop(first), SoundResult::Ok);
    const ChannelHandle second = Play(tone, sfx);
    // The stale handle shares its slot with the live one, so handles must be told apart by more
    // than the slot. Each call on the stale handle must be refused, and must not touch the new
    // channel.
    ASSERT_EQ(second.slot, first.slot) << "the freed slot is taken again";

    bool flag = false;
    float volume = 0.0f;
    EXPECT_EQ(mixer.IsPlaying(first, flag), SoundResult::InvalidHandle);
    EXPECT_EQ(mixer.Stop(first), SoundResult::InvalidHandle);
    EXPECT_EQ(mixer.SetVolume(first, 0.0f), SoundResult::InvalidHandle);
    EXPECT_EQ(mixer.GetPaused(first, flag), SoundResult::InvalidHandle);
    EXPECT_EQ(mixer.GetVolume(second, volume), SoundResult::Ok);
    EXPECT_EQ(volume, 1.0f) << "the new channel is untouched";
    EXPECT_EQ(mixer.SetVolume(ChannelHandle{}, 1.0f), SoundResult::InvalidHandle);
}

TEST_F(MixerTest, StoppingAGroupStopsEverythingBelowItOnly)
{
    const ChannelHandle inSfx = Play(tone, sfx);
    const ChannelHandle inMaster = Play(tone, master);
    const ChannelHandle inOther = Play(tone, other);
    // The stop reaches channels in MASTER itself and in SFX below it, but not the channel in
    // OTHER.
    ASSERT_EQ(mixer.Stop(master), SoundResult::Ok);
    bool playing = false;
    EXPECT_EQ(mixer.IsPlaying(inSfx, playing), SoundResult::InvalidHandle);
    EXPECT_EQ(mixer.IsPlaying(inMaster, playing), SoundResult::InvalidHandle);
    EXPECT_EQ(mixer.IsPlaying(inOther, playing), SoundResult::Ok);
    int count = -1;
    EXPECT_EQ(mixer.GetNumChannels(sfx, count), SoundResult::Ok);
    EXPECT_EQ(count, 0);
}

TEST_F(MixerTest, ReleasingAPlayingSoundStopsItsChannelsFirst)
{
    const ChannelHandle channel = Play(tone, sfx);
    Pull(mixer, 10);
    ASSERT_EQ(mixer.Release(tone), SoundResult::Ok);
    // Release stopped the channel mid-sound, after ten frames, so nothing of the remaining 470
    // frames is heard.
    EXPECT_EQ(NonSilentFrames(Pull(mixer, kLength)), 0);
    bool playing = false;
    EXPECT_EQ(mixer.IsPlaying(channel, playing), SoundResult::InvalidHandle);
    EXPECT_EQ(mixer.Release(tone), SoundResult::InvalidHandle);
    ChannelHandle again;
    EXPECT_EQ(mixer.Play(tone, sfx, false, again), SoundResult::InvalidHandle);
}

TEST_F(MixerTest, TheMixIsClampedAndNonFiniteVolumesAreRefused)
{
    // Four tones of 0.5 sum to 2.0, and the mix is clamped so the output reads 1.0.
    for (int i = 0; i < 4; ++i)
        Play(tone, sfx);
    const std::vector<float> frames = Pull(mixer, 2);
    EXPECT_EQ(frames[0], 1.0f);
    const ChannelHandle channel = Play(tone, other);
    EXPECT_EQ(mixer.SetVolume(channel, std::nanf("")), SoundResult::InvalidParam);
    EXPECT_EQ(mixer.SetVolume(sfx, INFINITY), SoundResult::InvalidParam);
    // SFX is already below MASTER, so placing MASTER below SFX would close a loop of groups.
    EXPECT_EQ(mixer.AddGroup(sfx, master), SoundResult::InvalidParam) << "no loop of groups";
}

TEST_F(MixerTest, StereoAndOtherRatesAreMixed)
{
    const SoundHandle stereo = mixer.AddSample(DecodedWav(kLength, 0.25f, 2));
    Play(stereo, other);
    // The stereo sound is 480 frames long and ends within the 960 frames pulled, so it does not
    // overlap the slow sound played next.
    EXPECT_EQ(NonSilentFrames(Pull(mixer, 2 * kLength)), kLength);

    auto slow = std::make_shared<SampleData>();
    slow->channels = 1;
    slow->sampleRate = 24000;
    slow->samples.assign(kLength, 0.5f);
    Play(mixer.AddSample(slow), other);
    // 480 frames at 24000 Hz fill 960 output frames at the mixer's rate.
    EXPECT_EQ(NonSilentFrames(Pull(mixer, 4 * kLength)), 2 * kLength) << "half rate, twice long";
}

TEST_F(MixerTest, StreamsLoopAndRestartWhenPlayedAgain)
{
    auto stream = std::make_unique<OggStream>();
    std::string error;
    ASSERT_TRUE(stream->Open(FixtureBytes("tone.ogg"), error)) << error;
    const SoundHandle music = mixer.AddStream(std::move(stream));
    const ChannelHandle first = Play(music, other);
    // The fixture lasts a quarter of a second: a second of output has looped it.
    Pull(mixer, 48000);
    bool playing = false;
    EXPECT_EQ(mixer.IsPlaying(first, playing), SoundResult::Ok);
    EXPECT_GT(NonSilentFrames(Pull(mixer, 1000)), 900);

    // Playing a stream again replaces its channel rather than adding one: the old handle becomes
    // stale and OTHER holds only one channel.
    const ChannelHandle second = Play(music, other);
    EXPECT_EQ(mixer.IsPlaying(first, playing), SoundResult::InvalidHandle);
    EXPECT_EQ(mixer.IsPlaying(second, playing), SoundResult::Ok);
    int count = 0;
    mixer.GetNumChannels(other, count);
    EXPECT_EQ(count, 1);
}

TEST(SoundDecoderTest, OggDecodesAndBrokenFilesAreRefused)
{
    SampleData data;
    std::string error;
    ASSERT_TRUE(DecodeSound(FixtureBytes("tone.ogg"), data, error)) << error;
    EXPECT_EQ(data.sampleRate, 48000);
    // A quarter second at 48000 Hz is 12000 frames; a tolerance of 100 frames is allowed.
    EXPECT_NEAR(static_cast<double>(data.FrameCount()), 12000.0, 100.0);

    const std::string wav = MakeWav(100, 0.5f);
    struct Case {
        const char* what;
        std::string bytes;
    };
    for (const Case& c : {Case{"empty", ""}, Case{"text", "hello, not a sound"},
                          Case{"WAV header only", wav.substr(0, 20)},
                          Case{"WAV without its format", wav.substr(0, 12) + "data"},
                          Case{"OGG magic only", "OggS" + std::string(40, '\0')},
                          Case{"OGG cut short", FixtureBytes("tone.ogg").substr(0, 60)}}) {
        error.clear();
        // Each broken input must both fail and explain itself with a non-empty error.
        EXPECT_FALSE(DecodeSound(c.bytes, data, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(SoundSystemTest, FilesThatAreMissingOrCorruptAreReportedWithTheirPath)
{
    // With no device opener the system reports itself silent, and file errors are still reported.
    SoundSystem system(nullptr);
    EXPECT_TRUE(system.IsSilent());
    SoundHandle sound;
    std::string error;
    EXPECT_EQ(system.CreateSound("/nonexistent/boom.wav", sound, error), SoundResult::FileError);
    EXPECT_NE(error.find("/nonexistent/boom.wav"), std::string::npos) << error;
    EXPECT_EQ(system.CreateStream("/nonexistent/boom.ogg", sound, error), SoundResult::FileError);
    // The fixture directory exists but is not a file, so it must still be refused as a file error.
    EXPECT_EQ(system.CreateSound(VESSIN_FIXTURES_DIR, sound, error), SoundResult::FileError)
        << "a folder is no sound";
}

TEST(SoundSystemTest, SilentOutputAdvancesChannelsByElapsedTime)
{
    SoundSystem system(nullptr);
    ChannelHandle channel;
    GroupHandle group;
    system.Access([&](Mixer& mixer) {
        group = mixer.CreateGroup("SFX");
        // 4800 frames at 48000 Hz is a tenth of a second of sound.
        return mixer.Play(mixer.AddSample(DecodedWav(4800, 0.5f)), group, false, channel);
    });
    auto playing = [&] {
        bool flag = false;
        return system.Access([&](Mixer& mixer) { return mixer.IsPlaying(channel, flag); }) ==
               SoundResult::Ok;
    };
    // After 0.05 s the sound is half done; the further 0.06 s brings the total to 0.11 s, which
    // passes its end.
    system.Update(0.05f);
    EXPECT_TRUE(playing());
    system.Update(0.06f);
    EXPECT_FALSE(playing()) << "a tenth of a second of sound has ended";
    // Non-finite elapsed times carry no check; the calls only have to return.
    system.Update(std::nanf(""));
    system.Update(INFINITY);
}

} // namespace
} // namespace Vessin
