#pragma once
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

    // Takes the file's bytes; false, with the reason in error, when they are no OGG Vorbis data.
    bool Open(std::string bytes, std::string& error);
    int Channels() const { return mChannels; }
    int SampleRate() const { return mSampleRate; }
    // Up to frameCount interleaved frames; fewer only at the end of the data (0 past it).
    int Read(float* frames, int frameCount);
    // Back to the first frame.
    void Rewind();

private:
    std::string mBytes;
    stb_vorbis* mDecoder = nullptr;
    int mChannels = 0;
    int mSampleRate = 0;
};

} // namespace Vessin
