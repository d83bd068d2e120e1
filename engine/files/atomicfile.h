#pragma once
#include <string>

namespace Vessin {

// Replaces the file at path with the contents through a temporary file in the same folder that is
// renamed over it, so that a failed or interrupted write leaves the old file whole. False, with
// the reason in error, when the file could not be written; nothing is left behind then.
bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& error);

} // namespace Vessin
