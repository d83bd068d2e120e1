/*
 * Loads an in-memory WAV file through SDL and uses SDL's audio converter to turn it into
 * interleaved 32-bit floats in the system's byte order. The converter also cuts the channel count
 * to at most two and keeps the sample rate. WavBuffer frees SDL's decoded buffer on each return.
 * Each SDL failure hands SDL's message back through error.
 */
#include "platform/wavdecoder.h"

#include <SDL.h>

#include <cstring>

namespace Vessin {

namespace {

// SDL allocates the decoded buffer; it goes back on every return path.
struct WavBuffer {
    Uint8* data = nullptr;
    ~WavBuffer() { SDL_FreeWAV(data); }
};

} // namespace

bool DecodeWav(const std::string& bytes, std::vector<float>& samples, int& channels,
               int& sampleRate, std::string& error)
{
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec spec{};
    WavBuffer wav;
    Uint32 length = 0;
    // The 1 tells SDL to close source itself, whether the load succeeds or fails, so the stream
    // needs no close of its own.
    if (!SDL_LoadWAV_RW(source, 1, &spec, &wav.data, &length)) {
        error = SDL_GetError();
        return false;
    }
    // No samples means no buffer to copy from.
    if (length == 0 || !wav.data) {
        error = "WAV file without any sound";
        return false;
    }
    // Mono stays mono and stereo stays stereo. Three or more channels become two. Rate in equals
    // rate out, so only the format and layout change.
    const Uint8 outChannels = spec.channels > 2 ? 2 : spec.channels;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, outChannels,
                          spec.freq) < 0) {
        error = SDL_GetError();
        return false;
    }
    // The conversion runs in place and can grow the data up to len_mult times its input, so the
    // buffer is sized for that before copying. For example, 1000 bytes of 16-bit samples become
    // 2000 bytes of floats.
    std::vector<Uint8> work(static_cast<std::size_t>(length) *
                            static_cast<std::size_t>(cvt.len_mult));
    std::memcpy(work.data(), wav.data, length);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        error = SDL_GetError();
        return false;
    }
    // When nothing needs converting, the input is already float with at most two channels, so its
    // own length is the byte count.
    const std::size_t converted = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
    if (converted < sizeof(float)) {
        error = "WAV file without any sound";
        return false;
    }
    // Integer division drops any trailing bytes that do not fill a whole float.
    samples.resize(converted / sizeof(float));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    channels = outChannels;
    sampleRate = spec.freq;
    return true;
}

} // namespace Vessin
