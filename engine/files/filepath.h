#pragma once
#include <string>

namespace Vessin {

// A path written in a data file or a script as the system opens it: files saved on Windows hold
// '\' separators. Names from a directory listing are used as listed, never passed through here.
std::string NativePath(const std::string& path);

} // namespace Vessin
