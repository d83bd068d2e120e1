#pragma once
#include <fstream>
#include <string>

namespace Vessin {

// A resource path as the system opens it: files saved on Windows hold '\' separators.
std::string NativePath(const std::string& path);

// Every loader opens its files here, so that both separators work.
std::ifstream OpenInputFile(const std::string& path, std::ios::openmode mode = std::ios::in);

} // namespace Vessin
