/*
 * Opens a script's file only when it lies inside the working directory, judged on real paths. Open
 * resolves the parent through realpath and follows a final link only when its real target is
 * inside. OpenResolved then opens the result with O_NOFOLLOW and keeps it only when fstat shows a
 * regular file. Each refusal is a Result with a text in error; Fail also keeps the errno for
 * SystemError, and Close clears both.
 */
#include "engine/files/gamefolderfile.h"

#include "engine/files/regularfile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vessin {

namespace {

// The path with every link and "." or ".." resolved; false with errno set when it does not exist.
bool RealPath(const std::string& path, std::string& real)
{
    char buffer[PATH_MAX];
    if (!realpath(path.c_str(), buffer))
        return false;
    real = buffer;
    return true;
}

bool Inside(const std::string& real, const std::string& root)
{
    // Matches whole components: with root "/g", "/g/a" and "/g" are inside but "/g2/a" is not, and
    // a root of "/" holds everything.
    if (root == "/")
        return true;
    return real.compare(0, root.size(), root) == 0 &&
           (real.size() == root.size() || real[root.size()] == '/');
}

int OpenFlags(GameFolderFile::Access access)
{
    switch (access) {
    case GameFolderFile::Access::Read:
        return O_RDONLY;
    case GameFolderFile::Access::Update:
        return O_RDWR;
    case GameFolderFile::Access::Write:
        break;
    }
    return O_WRONLY | O_CREAT;
}

} // namespace

GameFolderFile::~GameFolderFile()
{
    Close();
}

GameFolderFile::Result GameFolderFile::Fail(int reason, std::string& error)
{
    mErrno = reason;
    error = std::strerror(reason);
    return Result::Failed;
}

GameFolderFile::Result GameFolderFile::Open(const std::string& path, Access access,
                                            std::string& error)
{
    // Closing first means a failed Open leaves no descriptor, and SystemError stays 0 unless Fail
    // sets it.
    Close();
    if (path.empty())
        return Fail(ENOENT, error);
    // Set ahead, so each Outside return below carries this text.
    error = kOutsideTheGameFolder;
    if (path[0] == '/')
        return Result::Outside;
    std::string root;
    // The game folder's real path is taken anew on every Open.
    if (!RealPath(".", root))
        return Fail(errno, error);
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // "maps/a.txt" splits into parent "maps" and name "a.txt"; "a.txt" has parent ".".
    const std::string parent = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string real;
    if (name.empty() || name == "." || name == "..") {
        // Names a folder, never a file.
        if (!RealPath(path, real))
            return Fail(errno, error);
        if (!Inside(real, root))
            return Result::Outside;
        error = NotARegularFileKind(S_IFDIR);
        return Result::NotRegular;
    }
    if (!RealPath(parent, real))
        return Fail(errno, error);
    if (!Inside(real, root))
        return Result::Outside;
    // Built from the parent's real path, so links in the folders above are already resolved and
    // checked.
    std::string target = real + "/" + name;
    struct stat info {};
    // A missing file fails lstat and passes on unchanged, so Write can create it.
    if (lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (!RealPath(target, real))
            return Fail(errno, error);
        if (!Inside(real, root))
            return Result::Outside;
        target = real;
    }
    return OpenResolved(target, access, error);
}

GameFolderFile::Result GameFolderFile::OpenResolved(const std::string& target, Access access,
                                                    std::string& error)
{
    // Non-blocking, so that a named pipe is refused at once; O_NOFOLLOW, so that a link put in
    // the file's place since it was resolved is not followed.
    const int fd = open(target.c_str(),
                        OpenFlags(access) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        const int reason = errno;
        // A link now in the file's place fails under O_NOFOLLOW with ELOOP, and that is treated as
        // leading out.
        if (reason == ELOOP)
            return Result::Outside;
        error = NotARegularFile(target);
        // An empty text from NotARegularFile makes this a Failed result with the system's reason;
        // any other text makes it NotRegular.
        return error.empty() ? Fail(reason, error) : Result::NotRegular;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        error = NotARegularFileKind(info.st_mode);
        return Result::NotRegular;
    }
    mFd = fd;
    return Result::Opened;
}

std::string GameFolderFile::DescriptorPath() const
{
    return "/proc/self/fd/" + std::to_string(mFd);
}

void GameFolderFile::Close()
{
    if (mFd >= 0)
        close(mFd);
    mFd = -1;
    mErrno = 0;
}

} // namespace Vessin
