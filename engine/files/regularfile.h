#pragma once
#include "engine/files/gamefolder.h"

#include <string>
#include <string_view>

namespace Vessin {

// One regular file opened through the game folder's gate (GameFolder): a name that leads out of
// the folder is refused, and so are a folder, a named pipe or a device, at once and without
// blocking (the kind is read from what the gate opened, never from the name). Every reader and
// writer of a game's files opens them through it.
class RegularFile {
public:
    enum class Result {
        Opened,
        Outside, // absolute, or leads out of the game folder
        NotRegular, // a folder, a pipe, a device
        Failed // missing, no permission, ...: the system's reason
    };

    RegularFile() = default;
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // flags as open(2)'s (O_RDONLY, O_WRONLY | O_APPEND | O_CREAT, O_EXCL, ...). On anything but
    // Opened, error is the reason without the path ("outside the game folder", "is not a regular
    // file", "No such file or directory") and SystemError() the errno behind it.
    Result Open(const std::string& path, int flags, std::string& error,
                Reach reach = Reach::GameFolder);
    bool IsOpen() const { return mFd >= 0; }
    int Descriptor() const { return mFd; }
    int SystemError() const { return mErrno; }
    // The size at the time of the open.
    long long Size() const { return mSize; }
    // A path that opens the very file this one holds, whatever is done to its name meanwhile; for
    // libraries that take a name rather than a descriptor.
    std::string DescriptorPath() const;

    // Writes all the bytes; false with the system's reason when the write failed.
    bool WriteAll(std::string_view bytes, std::string& error);

    void Close();

private:
    Result Refuse(Result result, int reason, std::string& error);

    int mFd = -1;
    int mErrno = 0;
    long long mSize = 0;
};

// Writes all the bytes to the descriptor, going on after interruptions; false with errno set
// when a write failed.
bool WriteAllTo(int fd, std::string_view bytes);

// The error text RegularFile gives for something of this kind (st_mode) that is not a regular
// file.
std::string NotARegularFileKind(unsigned int mode);

// The text RegularFile gives for a path that leads out of the game folder.
inline constexpr const char* kOutsideTheGameFolder = "outside the game folder";

} // namespace Vessin
