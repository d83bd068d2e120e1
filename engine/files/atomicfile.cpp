#include "engine/files/atomicfile.h"

#include "engine/files/filepath.h"
#include "engine/files/regularfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vessin {

namespace {

std::string SystemError(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

// Opens a new file beside the target; its name starts with a dot so folder scans skip it.
int CreateTemporary(const std::string& target, std::string& temporary)
{
    const std::size_t slash = target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder + "." + name + ".tmp" + std::to_string(getpid()) + "-" +
                    std::to_string(counter++);
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& error)
{
    const std::string target = NativePath(path);
    // Whatever stands there in place of a file (a pipe, a folder, a device) is not replaced.
    error = NotARegularFile(target);
    if (!error.empty())
        return false;
    std::string temporary;
    const int fd = CreateTemporary(target, temporary);
    if (fd < 0) {
        error = SystemError("cannot create a temporary file beside it");
        return false;
    }
    // A replaced file keeps its permissions.
    struct stat existing {};
    if (stat(target.c_str(), &existing) == 0)
        fchmod(fd, existing.st_mode & 07777);

    bool written = WriteAllTo(fd, contents);
    if (!written)
        error = SystemError("write failed");
    if (written && fsync(fd) != 0) {
        written = false;
        error = SystemError("write failed");
    }
    if (close(fd) != 0 && written) {
        written = false;
        error = SystemError("write failed");
    }
    if (written && rename(temporary.c_str(), target.c_str()) != 0) {
        written = false;
        error = SystemError("cannot replace the file");
    }
    if (!written)
        unlink(temporary.c_str());
    return written;
}

} // namespace Vessin
