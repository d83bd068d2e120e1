#include "fuzz/fuzzinput.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

namespace Vessin {

namespace {

// The file and the silenced streams last for the whole run; the file is removed at exit.
struct FuzzFile {
    std::string path;
    FuzzFile()
    {
        std::string pattern = "/tmp/vessin_fuzz_XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd < 0)
            std::abort();
        close(fd);
        path = pattern;
        std::cout.rdbuf(nullptr);
        std::cerr.rdbuf(nullptr);
    }
    ~FuzzFile() { unlink(path.c_str()); }
};

} // namespace

const std::string& WriteFuzzInput(const uint8_t* data, std::size_t size)
{
    static FuzzFile file;
    std::ofstream(file.path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file.path;
}

} // namespace Vessin
