#include "engine/files/filepath.h"

#include <algorithm>

namespace Vessin {

std::string NativePath(const std::string& path)
{
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

std::ifstream OpenInputFile(const std::string& path, std::ios::openmode mode)
{
    return std::ifstream(NativePath(path), mode | std::ios::in);
}

} // namespace Vessin
