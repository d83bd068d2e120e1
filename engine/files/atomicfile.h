#pragma once
#include <string>

namespace Vessin {

// Replaces the file at path with the contents through a temporary file in the same folder that is
// renamed over it, so that a failed or interrupted write leaves the old file whole. False, with
// the reason in error, when the file could not be written; nothing is left behind then. A path
// that names something other than a regular file (a named pipe, a folder) is left as it is.
bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& error);

} // namespace Vessin
