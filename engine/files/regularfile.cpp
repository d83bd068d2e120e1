#include "engine/files/regularfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vessin {

std::string NotARegularFileKind(unsigned int mode)
{
    return S_ISDIR(mode) ? "is a folder, not a file" : "is not a regular file";
}

RegularFile::~RegularFile()
{
    Close();
}

RegularFile::Result RegularFile::Open(const std::string& path, Mode mode, std::string& error)
{
    Close();
    // Non-blocking, so that opening a named pipe returns at once (for writing with no reader it
    // fails at once); on a regular file the flag changes nothing.
    const int flags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY |
                      (mode == Mode::Read ? O_RDONLY : O_WRONLY | O_APPEND | O_CREAT);
    const int fd = open(path.c_str(), flags, 0666);
    if (fd < 0) {
        const int reason = errno;
        error = NotARegularFile(path);
        if (!error.empty())
            return Result::NotRegular;
        error = std::strerror(reason);
        return Result::Failed;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        error = std::strerror(errno);
        close(fd);
        return Result::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        error = NotARegularFileKind(info.st_mode);
        close(fd);
        return Result::NotRegular;
    }
    mFd = fd;
    mSize = static_cast<long long>(info.st_size);
    return Result::Opened;
}

bool RegularFile::WriteAll(std::string_view bytes, std::string& error)
{
    if (WriteAllTo(mFd, bytes))
        return true;
    error = std::strerror(errno);
    return false;
}

void RegularFile::Close()
{
    if (mFd >= 0)
        close(mFd);
    mFd = -1;
    mSize = 0;
}

bool WriteAllTo(int fd, std::string_view bytes)
{
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string NotARegularFile(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return std::string();
    return NotARegularFileKind(info.st_mode);
}

} // namespace Vessin
