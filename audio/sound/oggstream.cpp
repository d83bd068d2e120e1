#include "audio/sound/oggstream.h"

#include "audio/sound/sampledata.h"
#include "audio/sound/soundfilecheck.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>

namespace Vessin {

namespace {

// Far more than the decoder's tables and buffers take for any real file (under 200 KB for a
// typical one, a few hundred for many channels), plus room for the comments, which it keeps.
constexpr std::size_t kArenaBytes = std::size_t(8) << 20;
constexpr std::size_t kArenaBytesPerCommentByte = 4;
// The decoder counts its arena in an int.
constexpr std::size_t kMaxArenaBytes = std::size_t(1) << 30;

} // namespace

OggStream::~OggStream()
{
    if (mDecoder)
        stb_vorbis_close(mDecoder);
}

bool OggStream::Open(std::string bytes, std::string& error)
{
    mBytes = std::move(bytes);
    std::size_t pageBytes = 0;
    std::size_t commentBytes = 0;
    if (!CheckOggPages(mBytes, pageBytes, commentBytes, error))
        return false;
    // The decoder sees whole pages only.
    mBytes.resize(pageBytes);
    const std::size_t arenaBytes =
        std::min(kArenaBytes + kArenaBytesPerCommentByte * commentBytes, kMaxArenaBytes);
    mArena.reset(new char[arenaBytes]);
    stb_vorbis_alloc arena{mArena.get(), static_cast<int>(arenaBytes)};
    int code = 0;
    mDecoder = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(mBytes.data()),
                                      static_cast<int>(mBytes.size()), &code, &arena);
    if (!mDecoder) {
        error = "not a readable OGG Vorbis file (decoder error " + std::to_string(code) + ")";
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(mDecoder);
    mChannels = std::min(info.channels, 2);
    mSampleRate = static_cast<int>(info.sample_rate);
    mMaxFrames = static_cast<int64_t>(info.max_frame_size) * static_cast<int64_t>(mBytes.size());
    if (mChannels < 1 || !IsPlayableSampleRate(mSampleRate)) {
        error = "OGG Vorbis file without channels or with a sample rate of " +
                std::to_string(info.sample_rate) + " Hz";
        return false;
    }
    return true;
}

int OggStream::Read(float* frames, int frameCount)
{
    if (!mDecoder)
        return 0;
    return stb_vorbis_get_samples_float_interleaved(mDecoder, mChannels, frames,
                                                    frameCount * mChannels);
}

void OggStream::Rewind()
{
    if (mDecoder)
        stb_vorbis_seek_start(mDecoder);
}

} // namespace Vessin
