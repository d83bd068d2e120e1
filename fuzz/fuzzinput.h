#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace Vessin {

// Writes one fuzz input to a private temporary file, so that it reaches a loader through the
// same file reading a game folder does; returns the file's path. Console output is silenced
// while the fuzzer runs.
const std::string& WriteFuzzInput(const uint8_t* data, std::size_t size);

} // namespace Vessin
