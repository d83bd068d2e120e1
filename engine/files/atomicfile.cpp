#include "engine/files/atomicfile.h"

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

// Opens a new file beside the target in the folder; its name starts with a dot so folder scans
// skip it.
int CreateTemporary(int folder, const std::string& name, std::string& temporary)
{
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary =
            "." + name + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        const int fd = openat(folder, temporary.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool WriteInFolder(int folder, const std::string& name, const std::string& contents,
                   std::string& error)
{
    if (name.empty() || name == "." || name == "..") {
        error = NotARegularFileKind(S_IFDIR);
        return false;
    }
    struct stat existing {};
    const bool exists = fstatat(folder, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    std::string temporary;
    const int fd = CreateTemporary(folder, name, temporary);
    if (fd < 0) {
        error = SystemError("cannot create a temporary file beside it");
        return false;
    }
    // A replaced file keeps its permissions.
    if (exists && S_ISREG(existing.st_mode))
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
    if (written && renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
        written = false;
        error = SystemError("cannot replace the file");
    }
    if (!written)
        unlinkat(folder, temporary.c_str(), 0);
    return written;
}

} // namespace

bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& error,
                         Reach reach)
{
    // Whatever stands there in place of a file (a pipe, a folder, a device, a link leading out)
    // is refused and left as it is. The write itself never goes through a link: the rename
    // replaces one.
    RegularFile standing;
    const RegularFile::Result found = standing.Open(path, O_PATH, error, reach);
    if (found == RegularFile::Result::Outside || found == RegularFile::Result::NotRegular ||
        (found == RegularFile::Result::Failed && standing.SystemError() != ENOENT))
        return false;
    standing.Close();
    std::string name;
    const int folder = GameFolder::OpenFolderOf(path, name, reach);
    if (folder < 0) {
        error = errno == EXDEV && reach == Reach::GameFolder ? kOutsideTheGameFolder
                                                             : std::strerror(errno);
        return false;
    }
    const bool written = WriteInFolder(folder, name, contents, error);
    close(folder);
    return written;
}

} // namespace Vessin
