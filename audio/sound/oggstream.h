#pragma once
#include <cstdint>
#include <memory>
#include <string>

struct stb_vorbis;

namespace Vessin {

// Decodes an OGG Vorbis file held in memory a piece at a time, as one or two channels (the first
// two of a file with more).
class OggStream {
public:
    OggStream() = default;
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    // Takes the file's bytes, up to its last whole page; false, with the reason in error, when
    // they are no OGG Vorbis data or its headers declare lengths beyond the bytes there.
    bool Open(std::string bytes, std::string& error);
    int Channels() const { return mChannels; }
    int SampleRate() const { return mSampleRate; }
    // The most frames the file can hold: each packet takes at least one byte and gives at most
    // half a long block. A decoder that reads more is reading nonsense.
    int64_t MaxFrames() const { return mMaxFrames; }
    // Up to frameCount interleaved frames; fewer only at the end of the data (0 past it).
    int Read(float* frames, int frameCount);
    // Back to the first frame.
    void Rewind();

private:
    std::string mBytes;
    // Everything the decoder allocates comes from here, so a file's tables cannot ask for more.
    std::unique_ptr<char[]> mArena;
    stb_vorbis* mDecoder = nullptr;
    int mChannels = 0;
    int mSampleRate = 0;
    int64_t mMaxFrames = 0;
};

} // namespace Vessin
