#pragma once
#include <string>
#include <vector>

namespace Vessin {

// Decodes the bytes of a WAV file into interleaved float samples with one or two channels (more
// are mixed down to two). False, with the reason in error, for a corrupt or truncated file.
bool DecodeWav(const std::string& bytes, std::vector<float>& samples, int& channels,
               int& sampleRate, std::string& error);

} // namespace Vessin
