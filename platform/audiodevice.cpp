/*
 * Opens the default sound output through SDL as float stereo fed by an AudioPull. Open starts
 * SDL's audio subsystem, opens a device whose callback is the static Callback with this object as
 * user data, and unpauses it; SDL then calls Callback on its audio thread. When Open fails, the
 * factory returns null and the destructor releases whatever was started.
 */
#include "platform/audiodevice.h"

#include <SDL.h>

#include <cstring>
#include <iostream>

namespace Vessin {

namespace {

class SdlAudioDevice : public AudioDevice {
public:
    SdlAudioDevice(AudioPull pull) : mPull(std::move(pull)) {}

    ~SdlAudioDevice() override
    {
        // Each release runs only if Open got that far, and the device is closed before the
        // subsystem is quit.
        if (mDevice != 0)
            SDL_CloseAudioDevice(mDevice);
        if (mSubsystemStarted)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open(int sampleRate)
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::cerr << "[Audio] No sound output (" << SDL_GetError() << "); playing silently"
                      << std::endl;
            return false;
        }
        mSubsystemStarted = true;
        SDL_AudioSpec wanted{};
        wanted.freq = sampleRate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 2;
        wanted.samples = 1024;
        wanted.callback = &SdlAudioDevice::Callback;
        wanted.userdata = this;
        // No changes allowed: SDL converts to whatever the hardware takes.
        mDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &mObtained, 0);
        if (mDevice == 0) {
            std::cerr << "[Audio] No sound output (" << SDL_GetError() << "); playing silently"
                      << std::endl;
            return false;
        }
        SDL_PauseAudioDevice(mDevice, 0);
        return true;
    }

    int SampleRate() const override { return mObtained.freq; }

private:
    static void Callback(void* userdata, Uint8* stream, int bytes)
    {
        auto* self = static_cast<SdlAudioDevice*>(userdata);
        // A frame is two floats, so an 8192-byte buffer holds 1024 frames.
        const int frames = bytes / static_cast<int>(2 * sizeof(float));
        // Zeroed first so that frames the pull leaves unwritten play as silence.
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
        self->mPull(reinterpret_cast<float*>(stream), frames);
    }

    AudioPull mPull;
    SDL_AudioDeviceID mDevice = 0;
    SDL_AudioSpec mObtained{};
    bool mSubsystemStarted = false;
};

} // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(int sampleRate, AudioPull pull)
{
    auto device = std::make_unique<SdlAudioDevice>(std::move(pull));
    // On failure the device is destroyed here, and its destructor undoes what Open had started.
    if (!device->Open(sampleRate))
        return nullptr;
    return device;
}

} // namespace Vessin
