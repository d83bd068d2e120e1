#pragma once
#include <string>

namespace Vessin {

// A file that a script names, opened only when it lies inside the game folder (the working
// directory). The path is resolved against the folder through the real path of its parent, a
// final symbolic link is followed only when it leads to a file inside, and the file is opened with
// O_NOFOLLOW, so that an absolute path, ".." or a link cannot lead out. Only regular files are
// opened: a folder, a pipe or a device is refused without blocking.
class GameFolderFile {
public:
    enum class Access {
        Read, // the file must exist
        Update, // read and write; the file must exist
        Write // creates the file when missing
    };
    enum class Result {
        Opened,
        Outside, // absolute, or leads out of the game folder
        NotRegular, // a folder, a pipe, a device
        Failed // missing, no permission, ...: the system's reason
    };

    GameFolderFile() = default;
    ~GameFolderFile();
    GameFolderFile(const GameFolderFile&) = delete;
    GameFolderFile& operator=(const GameFolderFile&) = delete;

    // On anything but Opened, error is the reason without the path ("outside the game folder",
    // "is not a regular file", "No such file or directory") and SystemError() the errno behind a
    // Failed result.
    Result Open(const std::string& path, Access access, std::string& error);
    int SystemError() const { return mErrno; }

    // A path that opens the very file this one holds, whatever is done to its name meanwhile; for
    // libraries that take a name rather than a descriptor.
    std::string DescriptorPath() const;

    void Close();

private:
    Result Fail(int reason, std::string& error);
    Result OpenResolved(const std::string& target, Access access, std::string& error);

    int mFd = -1;
    int mErrno = 0;
};

// The text GameFolderFile gives for a path that leads out of the game folder.
inline constexpr const char* kOutsideTheGameFolder = "outside the game folder";

} // namespace Vessin
