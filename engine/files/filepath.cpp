#include "engine/files/filepath.h"

#include <algorithm>

namespace Vessin {

// Swaps every backslash for a forward slash, so "maps\a.json" becomes "maps/a.json".
std::string NativePath(const std::string& path)
{
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

} // namespace Vessin
