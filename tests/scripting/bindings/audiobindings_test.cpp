/*
 * Tests the audio bindings against the engine's AudioSystem, exposed to Lua as the instance Audio.
 * The system is built on a FileSystem tree of a temporary folder holding two generated WAV files.
 * SetUp writes the files, builds the tree, initializes the system and then loads the sounds from
 * that tree, in that order. TearDown shuts the audio system down before the file system.
 */
#include "audio/audiosystem.h"
#include "audio/soundfixtures.h"
#include "engine/files/filesystem.h"
#include "objects/scenetestfolder.h"
#include "scripting/bindings/audiobindings.h"
#include "tests/scripting/bindings/bindingtest.h"

#include <filesystem>

namespace Vessin::Lua::Testing {
namespace {

// The engine's audio system on silent output, with one effect and one piece of music.
class AudioBindingsTest : public BindingTest {
protected:
    void SetUp() override
    {
        folder.Write("resource/sounds/beep.wav", MakeWav(4800, 0.5f));
        folder.Write("resource/sounds/music.wav", MakeWav(4800, 0.25f));
        std::filesystem::create_directories("config");
        ::testing::internal::CaptureStdout();
        files.BuildTree("resource");
        audio.Init();
        audio.LoadSounds(*files.mRoot);
        ::testing::internal::GetCapturedStdout();
        RegisterLuaAudioSystem(lua);
        lua.SetInstance("Audio", &audio);
    }
    void TearDown() override
    {
        audio.Shutdown();
        files.Shutdown();
    }

    SceneTestFolder folder;
    FileSystem files;
    AudioSystem audio{nullptr};
};

TEST_F(AudioBindingsTest, OverloadsTellNumbersFromBooleans)
{
    struct Case {
        const char* call;
        double result;
        std::size_t looping;
    };
    // Looping forms answer with their index for LoopStop; the others with -1.
    const Case cases[] = {
        {"Audio:PlaySound('beep')", -1, 0},
        {"Audio:PlaySound('beep', 1)", -1, 0},
        {"Audio:PlaySound('beep', true)", 0, 1},
        {"Audio:PlaySound('beep', false)", -1, 1},
        {"Audio:PlaySound('beep', 0.5, true)", 1, 2},
        {"Audio:PlaySoundFor('beep', 2)", -1, 2},
        {"Audio:PlaySoundFor('beep', 0.5, 2)", -1, 2},
        {"Audio:PlayBGM('music')", 0, 2},
        {"Audio:PlayBGM('music', 0.5)", 0, 2},
        {"Audio:PlaySound('nothing', true)", -1, 2},
    };
    // A true loop flag returns the next looping index, 0 and then 1, and adds a channel. False, a
    // plain volume, timed plays and an unknown name add no channel and return -1. PlayBGM returns
    // 0 without a looping channel.
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_DOUBLE_EQ(Number(c.call), c.result) << c.call;
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(audio.LoopingChannels.size(), c.looping) << c.call;
    }
    // Index 0, from the first looping play, can be stopped.
    EXPECT_TRUE(Bool("Audio:LoopStop(0)"));
    // A string volume, a number in the loop-flag slot, and music with no name match no form.
    for (const char* wrong :
         {"Audio:PlaySound('beep', 'loud')", "Audio:PlaySound('beep', 1, 1)", "Audio:PlayBGM()"})
        FailsWith(wrong, "sol: no matching function call");
}

TEST_F(AudioBindingsTest, VolumesAndSwitchesReachTheSystem)
{
    Ok("Audio:SetSFXVolume(1.5) Audio:SetBGMVolume(-2) Audio:SetMasterVolume(0.5) "
       "Audio:MuteAllSounds()");
    // Volumes are kept within 0 to 1: 1.5 reads back as 1.0 and -2 as 0.0.
    EXPECT_DOUBLE_EQ(Number("Audio:GetSFXVolume()"), 1.0);
    EXPECT_DOUBLE_EQ(Number("Audio:GetBGMVolume()"), 0.0);
    EXPECT_DOUBLE_EQ(Number("Audio:GetMasterVolume()"), 0.5);
    EXPECT_TRUE(audio.mMuted);
    Ok("Audio:UnmuteAllSounds() Audio:PlaySound('beep', true) Audio:StopAllSounds()");
    EXPECT_FALSE(audio.mMuted);
    // StopAllSounds also clears the looping channel started just before it.
    EXPECT_TRUE(audio.LoopingChannels.empty());
    EXPECT_FALSE(Bool("Audio:StopBGM()")) << "no music playing";
}

TEST_F(AudioBindingsTest, SettingsTypeErrorsAreLuaErrors)
{
    folder.Write("config/audio_config.json", R"({"SFX Volume": 0.25, "Muted": 1})");
    // Keys are applied as they are read, so the SFX volume read before the bad Muted value is
    // kept.
    FailsWith("Audio:LoadSoundConfig()", "type must be boolean, but is number");
    EXPECT_FLOAT_EQ(audio.GetSFXVolume(), 0.25f) << "keys before the error stay";
    Ok("Audio:SetBGMVolume(0.5) Audio:SaveSoundConfig()");
    folder.Write("config/audio_config.json", R"({"BGM Volume": 0.75})");
    // A file holding a single key loads, so missing keys are allowed.
    Ok("Audio:LoadSoundConfig()");
    EXPECT_FLOAT_EQ(audio.GetBGMVolume(), 0.75f);
}

TEST_F(AudioBindingsTest, LuaOwnedSystemHasNoSounds)
{
    ::testing::internal::CaptureStderr();
    // A system made from Lua has loaded no sounds, so even 'beep' is not found.
    EXPECT_DOUBLE_EQ(Number("AudioSystem.new():PlaySound('beep')"), -1.0);
    ::testing::internal::GetCapturedStderr();
}

} // namespace
} // namespace Vessin::Lua::Testing
