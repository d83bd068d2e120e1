#include "audio/sound/mixer.h"
#include "audio/sound/sounddecoder.h"
#include "engine/files/datafile.h"
#include "engine/files/gamefolder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vessin;

constexpr int kVoices = 32;
constexpr int kSeconds = 10;
constexpr int kRate = 48000;
constexpr int kBlockFrames = 1024;

std::string GameFile(const std::string& relative)
{
    std::string bytes;
    std::string error;
    GameFolder::Open(VESSIN_GAME_DIR);
    if (!ReadDataFile(relative, bytes, error))
        throw std::runtime_error(relative + ": " + error);
    return bytes;
}

std::shared_ptr<const SampleData> Decoded(const std::string& bytes)
{
    auto data = std::make_shared<SampleData>();
    std::string error;
    if (!DecodeSound(bytes, *data, error))
        throw std::runtime_error(error);
    return data;
}

// Ten seconds of output per iteration, mixed in the output's block size; every voice loops for the
// whole time.
void MixTenSeconds(benchmark::State& state, Mixer& mixer)
{
    std::vector<float> frames(2 * kBlockFrames);
    for (auto _ : state) {
        for (int done = 0; done < kSeconds * kRate; done += kBlockFrames) {
            std::fill(frames.begin(), frames.end(), 0.0f);
            mixer.Render(frames.data(), kBlockFrames);
        }
        benchmark::DoNotOptimize(frames.data());
    }
}

// The named group under a group "MASTER", as the audio system builds them.
GroupHandle GroupUnderMaster(Mixer& mixer, const char* name)
{
    const GroupHandle group = mixer.CreateGroup(name);
    mixer.AddGroup(mixer.CreateGroup("MASTER"), group);
    return group;
}

// Starts a voice of the sound, looping for ever, in the group.
void Loop(Mixer& mixer, SoundHandle sound, GroupHandle group)
{
    mixer.SetMode(sound, LoopMode::Normal);
    mixer.SetLoopCount(sound, -1);
    ChannelHandle channel;
    mixer.Play(sound, group, false, channel);
    mixer.SetVolume(channel, 0.05f);
}

// 32 voices of sounds decoded in memory, as effects play: half WAV, half OGG.
void MixDecodedVoices(benchmark::State& state)
{
    Mixer mixer(kRate);
    const GroupHandle sfx = GroupUnderMaster(mixer, "SFX");
    const SoundHandle wav = mixer.AddSample(Decoded(GameFile("resource/sounds/bump.wav")));
    const SoundHandle ogg = mixer.AddSample(Decoded(GameFile("resource/sounds/logo_theme.ogg")));
    for (int voice = 0; voice < kVoices; ++voice)
        Loop(mixer, voice % 2 ? ogg : wav, sfx);
    MixTenSeconds(state, mixer);
}
BENCHMARK(MixDecodedVoices)->Unit(benchmark::kMillisecond);

// 16 voices of a decoded WAV file and 16 OGG streams decoded as they play, as music plays.
void MixWavVoicesAndOggStreams(benchmark::State& state)
{
    Mixer mixer(kRate);
    const GroupHandle bgm = GroupUnderMaster(mixer, "BGM");
    const SoundHandle wav = mixer.AddSample(Decoded(GameFile("resource/sounds/bump.wav")));
    const std::string oggBytes = GameFile("resource/sounds/logo_theme.ogg");
    for (int voice = 0; voice < kVoices; ++voice) {
        if (voice % 2 == 0) {
            Loop(mixer, wav, bgm);
            continue;
        }
        auto stream = std::make_unique<OggStream>();
        std::string error;
        if (!stream->Open(oggBytes, error))
            throw std::runtime_error(error);
        Loop(mixer, mixer.AddStream(std::move(stream)), bgm);
    }
    MixTenSeconds(state, mixer);
}
BENCHMARK(MixWavVoicesAndOggStreams)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
