#pragma once
#include <string>
#include <string_view>

namespace Vessin {

// One file of the game folder opened for reading or for appending, and only when it is a regular
// file: a folder, a named pipe or a device is refused at once, without blocking in the open and
// without a window between the check and the open (the check is made on what was opened).
// Every reader and writer of the engine's own files opens them through it.
class RegularFile {
public:
    enum class Mode {
        Read,
        Append // creates the file when missing
    };
    enum class Result {
        Opened,
        NotRegular, // the path names something that is not a regular file
        Failed      // missing (for reading), no permission, no such folder, ...
    };

    RegularFile() = default;
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // On anything but Opened, error says why ("is not a regular file", "is a folder, not a
    // file", or the system's reason).
    Result Open(const std::string& path, Mode mode, std::string& error);
    bool IsOpen() const { return mFd >= 0; }
    int Descriptor() const { return mFd; }
    // The size at the time of the open.
    long long Size() const { return mSize; }

    // Writes all the bytes; false with the system's reason when the write failed.
    bool WriteAll(std::string_view bytes, std::string& error);

    void Close();

private:
    int mFd = -1;
    long long mSize = 0;
};

// Writes all the bytes to the descriptor, going on after interruptions; false with errno set
// when a write failed.
bool WriteAllTo(int fd, std::string_view bytes);

// What stands at the path when it exists and is not a regular file (a folder, a pipe, a device),
// as the error text RegularFile gives; empty when the path is a regular file or is missing.
std::string NotARegularFile(const std::string& path);

// The error text RegularFile gives for something of this kind (st_mode) that is not a regular
// file.
std::string NotARegularFileKind(unsigned int mode);

} // namespace Vessin
