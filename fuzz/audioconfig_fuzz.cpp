// config/audio_config.json: reading, parsing and applying the volumes and the mute to a silent
// audio system.
#include "audio/audiosystem.h"
#include "fuzz/fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Vessin::AudioSystem audio{Vessin::SoundSystem::DeviceOpener()};
    static const bool started = [] {
        audio.Init();
        return true;
    }();
    (void)started;
    Vessin::WriteFuzzInputAs(data, size, Vessin::AudioConfigPath);
    const Vessin::WorkingFolder inFolder(Vessin::FuzzFolder());
    audio.LoadSoundConfig();
    return 0;
}
