// Sound files (the WAV and OGG targets, told apart by their seeds): reading the file and
// decoding it whole into memory as the sound table does, then opening it as a music stream and
// streaming a second of it.
#include "audio/sound/soundsystem.h"
#include "fuzz/fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Vessin::SoundSystem sounds(nullptr);
    static const Vessin::GroupHandle group =
        sounds.Access([](Vessin::Mixer& mixer) { return mixer.CreateGroup("fuzz"); });
    const std::string& path = Vessin::WriteFuzzInput(data, size);
    Vessin::SoundHandle sound;
    std::string error;
    if (sounds.CreateSound(path, sound, error) == Vessin::SoundResult::Ok)
        sounds.Access([&](Vessin::Mixer& mixer) { return mixer.Release(sound); });
    if (sounds.CreateStream(path, sound, error) != Vessin::SoundResult::Ok)
        return 0;
    sounds.Access([&](Vessin::Mixer& mixer) {
        Vessin::ChannelHandle channel;
        return mixer.Play(sound, group, false, channel);
    });
    sounds.Update(1.0f);
    sounds.Access([&](Vessin::Mixer& mixer) { return mixer.Release(sound); });
    return 0;
}
