#pragma once
#include "audio/sound/sampledata.h"

#include <string>

namespace Vessin {

// Which decoder a file's first bytes call for.
enum class SoundFormat { Unknown, Wav, Ogg };
SoundFormat DetectSoundFormat(const std::string& bytes);

// The whole file decoded into memory. False, with the reason in error, for a file that is
// neither WAV nor OGG, or is corrupt or truncated.
bool DecodeSound(const std::string& bytes, SampleData& data, std::string& error);

} // namespace Vessin
