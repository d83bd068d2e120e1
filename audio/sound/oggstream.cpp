#include "audio/sound/oggstream.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>

namespace Vessin {

OggStream::~OggStream()
{
    if (mDecoder)
        stb_vorbis_close(mDecoder);
}

bool OggStream::Open(std::string bytes, std::string& error)
{
    mBytes = std::move(bytes);
    int code = 0;
    mDecoder = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(mBytes.data()),
                                      static_cast<int>(mBytes.size()), &code, nullptr);
    if (!mDecoder) {
        error = "not a readable OGG Vorbis file (decoder error " + std::to_string(code) + ")";
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(mDecoder);
    mChannels = std::min(info.channels, 2);
    mSampleRate = static_cast<int>(info.sample_rate);
    if (mChannels < 1 || mSampleRate < 1) {
        error = "OGG Vorbis file without channels or sample rate";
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
