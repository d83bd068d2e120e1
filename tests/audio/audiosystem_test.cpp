/*
 * Tests AudioSystem directly on silent output. The fixture writes generated WAV sounds into a
 * working folder of its own, builds the file tree, runs Init and loads the sounds; each test then
 * drives the system and reads the mixer through mSystem->Access. The tests cover how the sound
 * table names files, lookups of unknown names, looping indices, effect and music playback, volume
 * limits, writing and reading the settings file, mute and pause, and a system that was never
 * started.
 */
#include "audio/audiosystem.h"
#include "editor/editorevents.h"
#include "engine/files/filesystem.h"
#include "objects/onscenetransition.h"
#include "objects/scenetestfolder.h"
#include "soundfixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace Vessin {
namespace {

// With 4800 frames in a tenth of a second, Run(0.05) lands inside one play of beep and a further
// Run(0.1) is past its end.
constexpr int kFrames = 4800; // a tenth of a second

// An audio system on silent output over a resource folder of generated sounds, in a working
// folder of its own (the settings file is written there).
class AudioSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.Write("resource/sounds/beep.wav", MakeWav(kFrames, 0.5f));
        folder.Write("resource/sounds/music.wav", MakeWav(kFrames, 0.25f));
        // The settings file is written under config/ in the working folder, so that folder must
        // already exist.
        std::filesystem::create_directories("config");
        Load();
    }
    void TearDown() override
    {
        // Audio is shut down before the file system, the reverse of the order Load builds them in.
        audio.Shutdown();
        files.Shutdown();
    }

    // Builds the tree and the sound table; returns what went to the error stream.
    std::string Load()
    {
        ::testing::internal::CaptureStdout();
        // Output from building the tree is discarded. Stderr from Init and LoadSounds is what Load
        // returns.
        files.BuildTree("resource");
        ::testing::internal::GetCapturedStdout();
        ::testing::internal::CaptureStderr();
        audio.Init();
        audio.LoadSounds(*files.mRoot);
        return ::testing::internal::GetCapturedStderr();
    }

    int ChannelsIn(AudioSystem::ChannelGroupId group)
    {
        // The -1 remains if the mixer query fails before writing the count.
        int count = -1;
        audio.mSystem->Access(
            [&](Mixer& mixer) { return mixer.GetNumChannels(audio.mChannelGroups[group], count); });
        return count;
    }
    template <class H> float VolumeOf(H handle)
    {
        // A template so one helper reads the volume of either a channel or a channel group handle.
        float volume = -1.0f;
        audio.mSystem->Access([&](Mixer& mixer) { return mixer.GetVolume(handle, volume); });
        return volume;
    }
    float GroupVolume(AudioSystem::ChannelGroupId group)
    {
        return VolumeOf(audio.mChannelGroups[group]);
    }
    // Runs the silent output for that many seconds in engine steps.
    void Run(float seconds)
    {
        // Fixed steps of 1/60 s until the float total reaches the target, so Run(0.5f) is about 30
        // updates.
        for (float done = 0.0f; done < seconds; done += 1.0f / 60.0f)
            audio.Update(1.0f / 60.0f);
    }
    std::string ErrorsOf(const std::function<void()>& call)
    {
        ::testing::internal::CaptureStderr();
        call();
        return ::testing::internal::GetCapturedStderr();
    }

    SceneTestFolder folder;
    FileSystem files;
    AudioSystem audio{nullptr};
};

TEST_F(AudioSystemTest, TheTableHoldsEveryAcceptedFileUnderItsNameOnce)
{
    // Shut down and rebuilt so the extra files written below are seen by a fresh load.
    audio.Shutdown();
    files.Shutdown();
    folder.Write("resource/a/jump.wav", MakeWav(10, 0.5f));
    folder.Write("resource/b/jump.ogg", ReadWholeFile(VESSIN_FIXTURES_DIR "/audio/tone.ogg"));
    folder.Write("resource/hit.WAV", MakeWav(10, 0.5f));
    folder.Write("resource/miss.Wav", MakeWav(10, 0.5f));
    folder.Write("resource/miss.mp3", MakeWav(10, 0.5f));
    folder.Write("resource/sound.backup.wav", MakeWav(10, 0.5f));
    folder.Write("resource/tune.ogg", ReadWholeFile(VESSIN_FIXTURES_DIR "/audio/tone.ogg"));
    // A file that begins like a WAV but is not one, so its load fails and is reported.
    folder.Write("resource/bad.wav", "RIFF\x10\0\0\0WAVEjunk");
    const std::string errors = Load();

    std::vector<std::string> keys;
    for (const auto& entry : audio.SoundTable)
        keys.push_back(entry.first);
    // The keys come out sorted, so the table iterates in key order. Extensions are matched without
    // regard to case (hit.WAV), only the last one is stripped (sound.backup), jump appears once,
    // and neither miss file appears.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"beep", "hit", "jump", "music", "sound.backup", "tune"}));
    EXPECT_EQ(audio.SoundTable.at("jump")->name, "jump.wav") << "WAV files load first";
    EXPECT_NE(errors.find("Audio: Loading Sound file: badfailed\n"), std::string::npos) << errors;
    EXPECT_NE(errors.find("resource/bad.wav"), std::string::npos) << "the path is named";
    EXPECT_NE(errors.find("Audio: Loading sound file failed."), std::string::npos);
}

TEST_F(AudioSystemTest, UnknownNamesPlayNothingInEveryForm)
{
    const std::string errors = ErrorsOf([&] {
        EXPECT_EQ(audio.PlaySound("nope"), -1);
        EXPECT_EQ(audio.PlaySound("nope", 0.5f), -1);
        EXPECT_EQ(audio.PlaySound("nope", true), -1);
        EXPECT_EQ(audio.PlaySound("nope", 0.5f, true), -1);
        EXPECT_EQ(audio.PlaySoundFor("nope", 2), -1);
        EXPECT_EQ(audio.PlayBGM("nope"), -1);
    });
    std::size_t effects = 0;
    // Each hit moves the search on by one, so every occurrence is counted: one for each of the
    // five effect calls.
    for (std::size_t at = 0;
         (at = errors.find("Unable to find sound SFX with name: nope\n", at)) != std::string::npos;
         ++at)
        ++effects;
    EXPECT_EQ(effects, 5u) << errors;
    EXPECT_NE(errors.find("Unable to find sound BGM with name: nope\n"), std::string::npos);
    EXPECT_EQ(ChannelsIn(AudioSystem::SFX), 0);
}

TEST_F(AudioSystemTest, LoopingIndicesGrowUntilTheListIsEmptied)
{
    EXPECT_EQ(audio.PlaySound("beep", true), 0);
    EXPECT_EQ(audio.PlaySound("beep", 0.5f, true), 1);
    EXPECT_TRUE(audio.LoopStop(0));
    // Index 0 was stopped, yet the next loop gets 2: indices are not reused while the list still
    // holds entries.
    EXPECT_EQ(audio.PlaySound("beep", true), 2);
    Run(0.5f);
    EXPECT_EQ(ChannelsIn(AudioSystem::SFX), 2) << "looping effects go on";
    EXPECT_NE(ErrorsOf([&] {
                  EXPECT_FALSE(audio.LoopStop(0));
              }).find("Audio: LoopStop failed. Could be trying to stop looping > 1? : 0\n"),
              std::string::npos);
    EXPECT_EQ(ErrorsOf([&] { EXPECT_FALSE(audio.LoopStop(-1)); }),
              "Audio: SFX was not looping: -1\n");

    // A scene transition empties the list, so index 1 no longer loops and the next looping play
    // gets 0 again.
    audio.OnSceneTransition(OnSceneTransition());
    EXPECT_EQ(ChannelsIn(AudioSystem::SFX), 0);
    EXPECT_EQ(ErrorsOf([&] { EXPECT_FALSE(audio.LoopStop(1)); }),
              "Audio: SFX was not looping: 1\n");
    EXPECT_EQ(audio.PlaySound("beep", true), 0);
    // StopAllSounds also empties the list.
    audio.StopAllSounds();
    EXPECT_EQ(ErrorsOf([&] { EXPECT_FALSE(audio.LoopStop(0)); }),
              "Audio: SFX was not looping: 0\n");
}

TEST_F(AudioSystemTest, EffectsPlayOnceCountedOrEndlesslyAtTheirVolume)
{
    EXPECT_EQ(audio.PlaySound("beep", -1.0f), -1);
    Run(0.05f);
    // One play lasts 0.1 s: at 0.05 s the channel is still running, and by 0.15 s it has ended.
    EXPECT_EQ(ChannelsIn(AudioSystem::SFX), 1);
    Run(0.1f);
    EXPECT_EQ(ChannelsIn(AudioSystem::SFX), 0) << "played once";

    audio.PlaySoundFor("beep", 3);
    Run(0.25f);
    // Three plays take 0.3 s, so at 0.25 s the sound is in its third play and by 0.35 s it has
    // stopped.
    EXPECT_EQ(ChannelsIn(AudioSystem::SFX), 1) << "still in its third play";
    Run(0.1f);
    EXPECT_EQ(ChannelsIn(AudioSystem::SFX), 0);

    audio.PlaySoundFor("beep", 0.5f, 0);
    Run(1.0f);
    EXPECT_EQ(ChannelsIn(AudioSystem::SFX), 1) << "a count of 0 plays endlessly";
    audio.StopAllSounds();

    audio.PlaySound("beep", 0.5f, false);
    bool halfFound = false;
    audio.mSystem->Access([&](Mixer& mixer) {
        std::vector<float> frames(8, 0.0f);
        // Four frames of two interleaved channels fill eight floats. The first sample should be
        // 0.25, which is volume 0.5 times the tone's 0.5 amplitude.
        mixer.Render(frames.data(), 4);
        halfFound = std::fabs(frames[0] - 0.25f) < 1e-3f;
        return SoundResult::Ok;
    });
    EXPECT_TRUE(halfFound) << "half volume of a 0.5 tone";
}

TEST_F(AudioSystemTest, MusicPlaysPausesContinuesAndRestarts)
{
    EXPECT_FALSE(audio.ContinueBGM()) << "no music yet";
    EXPECT_EQ(audio.PlayBGM("music", 0.5f), 0);
    const SoundHandle firstStream = audio.mBGMStream;
    // Playing the same music again still returns 0, leaves one BGM channel and releases the first
    // stream's handle.
    EXPECT_EQ(audio.PlayBGM("music", 0.5f), 0);
    EXPECT_EQ(ChannelsIn(AudioSystem::BGM), 1) << "the first music stopped";
    EXPECT_EQ(audio.mSystem->Access(
                  [&](Mixer& mixer) { return mixer.SetMode(firstStream, LoopMode::Normal); }),
              SoundResult::InvalidHandle)
        << "the replaced stream was released";
    Run(1.0f);
    EXPECT_EQ(ChannelsIn(AudioSystem::BGM), 1) << "music loops";

    EXPECT_TRUE(audio.PauseBGM());
    EXPECT_TRUE(audio.ContinueBGM());
    // Continue after Pause keeps the volume the music had; continuing after a stop restarts it at
    // 1.0.
    EXPECT_EQ(VolumeOf(audio.mBGMChannel), 0.5f) << "resumed as it was";
    EXPECT_TRUE(audio.ContinueBGM()) << "playing music answers true";
    EXPECT_TRUE(audio.StopBGM());
    // The second stop and a pause after it both answer false, because no music is left.
    EXPECT_FALSE(audio.StopBGM());
    EXPECT_FALSE(audio.PauseBGM());
    EXPECT_TRUE(audio.ContinueBGM());
    EXPECT_EQ(VolumeOf(audio.mBGMChannel), 1.0f) << "restarted at full volume";
}

TEST_F(AudioSystemTest, EditorStopResetsTheGroupsButNotTheStoredVolumes)
{
    audio.SetBGMVolume(0.3f);
    audio.PlayBGM("music");
    audio.PlaySound("beep", true);
    audio.OnEditorStop(EditorStop());
    EXPECT_FLOAT_EQ(audio.GetBGMVolume(), 0.3f);
    // The BGM group is back at 1.0 while the stored BGM setting stays at 0.3.
    EXPECT_EQ(GroupVolume(AudioSystem::BGM), 1.0f);
    EXPECT_EQ(ChannelsIn(AudioSystem::BGM), 0);
    EXPECT_EQ(ChannelsIn(AudioSystem::SFX), 0);
    EXPECT_TRUE(audio.LoopingChannels.empty());
}

TEST_F(AudioSystemTest, VolumesAreClampedAndNonFiniteOnesRefused)
{
    struct Case {
        void (AudioSystem::*set)(float);
        float (AudioSystem::*get)() const;
        AudioSystem::ChannelGroupId group;
    };
    for (const Case& c :
         {Case{&AudioSystem::SetMasterVolume, &AudioSystem::GetMasterVolume, AudioSystem::MASTER},
          Case{&AudioSystem::SetSFXVolume, &AudioSystem::GetSFXVolume, AudioSystem::SFX},
          Case{&AudioSystem::SetBGMVolume, &AudioSystem::GetBGMVolume, AudioSystem::BGM}}) {
        (audio.*c.set)(1.5f);
        // 1.5 clamps to 1.0 and -2.0 clamps to 0.0. After 0.4 is set, neither NaN nor infinity
        // changes the stored value or the group's.
        EXPECT_EQ((audio.*c.get)(), 1.0f);
        (audio.*c.set)(-2.0f);
        EXPECT_EQ((audio.*c.get)(), 0.0f);
        (audio.*c.set)(0.4f);
        EXPECT_NE(ErrorsOf([&] { (audio.*c.set)(std::nanf("")); }).find("not a finite number"),
                  std::string::npos);
        (audio.*c.set)(INFINITY);
        EXPECT_FLOAT_EQ((audio.*c.get)(), 0.4f);
        EXPECT_FLOAT_EQ(GroupVolume(c.group), 0.4f);
    }
}

TEST_F(AudioSystemTest, SettingsAreWrittenWithSortedKeys)
{
    audio.SetMasterVolume(0.5f);
    audio.SetSFXVolume(0.8f);
    audio.MuteAllSounds();
    audio.SaveSoundConfig();
    // Keys are written in sorted order. 0.8f widened to double prints as 0.800000011920929, while
    // 1.0 and 0.5 are exact.
    EXPECT_EQ(ReadWholeFile("config/audio_config.json"), "{\n"
                                                         "  \"BGM Volume\": 1.0,\n"
                                                         "  \"Master Volume\": 0.5,\n"
                                                         "  \"Muted\": true,\n"
                                                         "  \"SFX Volume\": 0.800000011920929\n"
                                                         "}\n");
}

TEST_F(AudioSystemTest, SettingsFilesApplyWhatTheyHold)
{
    struct Case {
        const char* text; // null: no file
        float master, sfx, bgm;
        bool muted;
        const char* typeError;
        const char* printed;
    };
    // Before each case all volumes are reset to 0.2 and mute to true, so a value that differs from
    // 0.2 was set by the file. With no file, all volumes come out as 1.0. A partial file changes
    // only the keys it holds. "Master Volume": true ends as 1.0 and a BGM of 7 is clamped to 1.0.
    // A Muted of 1 returns a type error but the SFX value is still applied. A string volume, text
    // that is not JSON, or an out-of-range number changes nothing.
    const Case cases[] = {
        {nullptr, 1.0f, 1.0f, 1.0f, true, "", ""},
        {R"({"SFX Volume": 0.25})", 0.2f, 0.25f, 0.2f, true, "", ""},
        {R"({"Master Volume": true, "BGM Volume": 7})", 1.0f, 0.2f, 1.0f, true, "", ""},
        {R"({"Muted": false, "SFX Volume": -1})", 0.2f, 0.0f, 0.2f, false, "", ""},
        {R"({"SFX Volume": 0.5, "Muted": 1})", 0.2f, 0.5f, 0.2f, true,
         "type must be boolean, but is number", ""},
        {R"({"Master Volume": "loud"})", 0.2f, 0.2f, 0.2f, true, "type must be number", ""},
        {"not json", 0.2f, 0.2f, 0.2f, true, "",
         "Audio : PARSE ERROR ! Config File is Invalid or Corrupted!\n"},
        {R"({"Master Volume": 1e400})", 0.2f, 0.2f, 0.2f, true, "", "OUT_OF_RANGE ERROR !!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no file");
        for (auto set : {&AudioSystem::SetMasterVolume, &AudioSystem::SetSFXVolume,
                         &AudioSystem::SetBGMVolume})
            (audio.*set)(0.2f);
        audio.mMuted = true;
        std::filesystem::remove("config/audio_config.json");
        if (c.text)
            folder.Write("config/audio_config.json", c.text);
        ::testing::internal::CaptureStdout();
        const std::string typeError = audio.LoadSoundConfig();
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_FLOAT_EQ(audio.GetMasterVolume(), c.master);
        EXPECT_FLOAT_EQ(audio.GetSFXVolume(), c.sfx);
        EXPECT_FLOAT_EQ(audio.GetBGMVolume(), c.bgm);
        EXPECT_FLOAT_EQ(GroupVolume(AudioSystem::SFX), c.sfx);
        EXPECT_EQ(audio.mMuted, c.muted);
        // find("") matches at 0, so this check passes on its own for cases expecting no error. The
        // line below checks that the returned string is actually empty in those cases.
        EXPECT_NE(typeError.find(c.typeError), std::string::npos) << typeError;
        EXPECT_EQ(typeError.empty(), *c.typeError == '\0');
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
    }
}

TEST_F(AudioSystemTest, MuteAndPauseActOnEverythingUnderMaster)
{
    audio.PlaySound("beep", true);
    audio.PlayBGM("music");
    audio.MuteAllSounds();
    EXPECT_TRUE(audio.mMuted);
    Run(0.2f);
    // Muting leaves the looping effect running; only the sound is silenced.
    EXPECT_EQ(ChannelsIn(AudioSystem::SFX), 1) << "muted sound still runs";
    audio.UnmuteAllSounds();
    EXPECT_FALSE(audio.mMuted);
    audio.PauseAllSounds();
    bool paused = false;
    audio.mSystem->Access([&](Mixer& mixer) {
        // Pausing is checked on the master group, which stands over both SFX and BGM.
        return mixer.GetPaused(audio.mChannelGroups[AudioSystem::MASTER], paused);
    });
    EXPECT_TRUE(paused);
    audio.UnpauseAllSounds();
}

// No Init is run. Play calls return -1 or false, yet the volume and the mute flag are still
// stored, and the setters print a failure line to stderr.
TEST(UnstartedAudioSystemTest, EveryCallFailsQuietlyWithoutTheLayer)
{
    AudioSystem audio(nullptr);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(audio.PlaySound("beep", true), -1);
    EXPECT_EQ(audio.PlayBGM("music"), -1);
    EXPECT_FALSE(audio.ContinueBGM());
    EXPECT_FALSE(audio.LoopStop(0));
    audio.SetSFXVolume(0.5f);
    audio.MuteAllSounds();
    audio.StopAllSounds();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_FLOAT_EQ(audio.GetSFXVolume(), 0.5f);
    EXPECT_TRUE(audio.mMuted);
    EXPECT_NE(errors.find("Audio: SetSFXVolume failed\n"), std::string::npos);
    EXPECT_NE(errors.find("Audio: MuteAllSounds failed\n"), std::string::npos);
}

} // namespace
} // namespace Vessin
