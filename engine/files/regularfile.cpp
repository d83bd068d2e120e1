/*
 * Opens a regular file through GameFolder in two passes. First an O_PATH handle is statted and
 * closed, so that other kinds are refused before anything is really opened. Then the real open is
 * checked again with fstat before its descriptor is kept. Refuse records the errno for every
 * result but Opened; Close resets the descriptor, errno and size on each Open and on destruction.
 */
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

RegularFile::Result RegularFile::Refuse(Result result, int reason, std::string& error)
{
    // NotRegular leaves error as the caller set it; only Outside and Failed fill it here.
    mErrno = reason;
    if (result == Result::Outside)
        error = kOutsideTheGameFolder;
    else if (result == Result::Failed)
        error = std::strerror(reason);
    return result;
}

RegularFile::Result RegularFile::Open(const std::string& path, int flags, std::string& error,
                                      Reach reach)
{
    Close();
    const auto failed = [&](int reason) {
        // An EXDEV from the gate under game-folder reach is reported as Outside rather than with
        // the system's text.
        return Refuse(reason == EXDEV && reach == Reach::GameFolder ? Result::Outside
                                                                    : Result::Failed,
                      reason, error);
    };
    // What stands there is looked at first through a handle that opens nothing (a device or a
    // pipe is never opened), then opened through the gate again, and checked once more.
    struct stat info {};
    const int seen = GameFolder::OpenFile(path, O_PATH, reach);
    if (seen >= 0) {
        const bool statted = fstat(seen, &info) == 0;
        // errno is saved before close, since close may change it.
        const int reason = errno;
        close(seen);
        if (!statted)
            return failed(reason);
        if (!S_ISREG(info.st_mode)) {
            error = NotARegularFileKind(info.st_mode);
            return Refuse(Result::NotRegular, 0, error);
        }
    } else if (errno != ENOENT || (flags & O_CREAT) == 0) {
        return failed(errno);
    }
    // A handle that opens nothing takes no other flag.
    const int fd = GameFolder::OpenFile(
        path, (flags & O_PATH) != 0 ? flags : flags | O_NONBLOCK | O_NOCTTY, reach);
    if (fd < 0)
        return failed(errno);
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        error = NotARegularFileKind(info.st_mode);
        return Refuse(Result::NotRegular, 0, error);
    }
    mFd = fd;
    mSize = static_cast<long long>(info.st_size);
    return Result::Opened;
}

std::string RegularFile::DescriptorPath() const
{
    return "/proc/self/fd/" + std::to_string(mFd);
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
    mErrno = 0;
    mSize = 0;
}

bool WriteAllTo(int fd, std::string_view bytes)
{
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    // A short write moves past the bytes taken and tries again, and EINTR retries without moving;
    // empty bytes write nothing and return true.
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

} // namespace Vessin
