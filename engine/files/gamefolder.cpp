/*
 * Opens game files by resolving each name beneath one folder handle, kept in a process-wide
 * Folder. Open stores the handle and the folder's real path; Root opens the working directory on
 * first use when Open never ran. OpenFile strips the folder's own path from an absolute name,
 * rejects what stays absolute and hands the rest to Beneath. Beneath tries openat2 and falls back
 * to Walk once the kernel answers ENOSYS. Walk moves down a Chain of folder descriptors, splicing
 * each link's target into the components still to walk.
 */
#include "engine/files/gamefolder.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace Vessin {

namespace {

// As the kernel bounds links followed in one lookup.
constexpr int kMaxLinks = 40;
// openat2 gives EAGAIN when a rename elsewhere raced with a ".." in the name; it is tried again.
constexpr int kMaxAgain = 64;

// Opened at start, before any other thread reads files; the flags may be read by several.
struct Folder {
    int fd = -1;
    std::string realPath;
    std::atomic<bool> walkOnly{false};
    // Set once openat2 answers ENOSYS, so later calls go straight to the walk.
    std::atomic<bool> noOpenat2{false};
};

Folder& TheFolder()
{
    static Folder folder;
    return folder;
}

int Root()
{
    Folder& folder = TheFolder();
    if (folder.fd < 0)
        GameFolder::Open(".");
    return folder.fd;
}

int Fail(int reason)
{
    errno = reason;
    return -1;
}

std::deque<std::string> Components(const std::string& name)
{
    // Splits on '/', dropping empty and "." parts but keeping "..", so "a//./b/../c" gives a, b,
    // .., c and an empty name gives none. The loop runs while start <= size, so the part after the
    // last slash is taken too.
    std::deque<std::string> parts;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (end > start && name.compare(start, end - start, ".") != 0)
            parts.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The target of the link opened (O_PATH | O_NOFOLLOW) as fd.
bool ReadLink(int fd, std::string& target)
{
    char buffer[PATH_MAX];
    // An empty name with an O_PATH descriptor reads the link the descriptor itself refers to. The
    // result is not NUL-terminated, and a length that fills the buffer may be cut short, so that
    // case fails.
    const ssize_t length = readlinkat(fd, "", buffer, sizeof buffer);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof buffer)
        return false;
    target.assign(buffer, static_cast<std::size_t>(length));
    return true;
}

// The folders walked so far, from the root (not owned) down.
class Chain {
public:
    explicit Chain(int root) : mFds{root} {}
    ~Chain()
    {
        // Starts at 1 because the root descriptor belongs to the Folder.
        for (std::size_t i = 1; i < mFds.size(); ++i)
            close(mFds[i]);
    }
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;

    int Current() const { return mFds.back(); }
    bool AtRoot() const { return mFds.size() == 1; }
    void Enter(int fd) { mFds.push_back(fd); }
    void Leave()
    {
        close(mFds.back());
        mFds.pop_back();
    }

private:
    std::vector<int> mFds;
};

// The walk for kernels without openat2: every component is opened with O_NOFOLLOW below the
// folder opened before it; a link is read and its target walked in its place, from the folder
// that holds it, and an absolute target or a ".." above the root fails.
int Walk(int root, const std::string& name, int flags)
{
    std::deque<std::string> left = Components(name);
    // A name made only of "." parts and slashes opens the root itself.
    if (left.empty())
        return name.empty() ? Fail(ENOENT) : openat(root, ".", flags, 0666);
    Chain chain(root);
    int links = 0;
    while (!left.empty()) {
        const std::string part = left.front();
        left.pop_front();
        const bool last = left.empty();
        // ".." pops the descriptor entered before instead of asking the kernel for the parent, so
        // the walk can never climb above the root.
        if (part == "..") {
            if (chain.AtRoot())
                return Fail(EXDEV);
            chain.Leave();
            if (last)
                return openat(chain.Current(), ".", flags, 0666);
            continue;
        }
        int opened = -1;
        int lastFailure = 0;
        if (last) {
            // Under O_NOFOLLOW a link fails here. ELOOP and ENOTDIR may mean a link, so those are
            // looked at below; any other failure is final.
            opened = openat(chain.Current(), part.c_str(), flags | O_NOFOLLOW, 0666);
            lastFailure = errno;
            if (opened < 0 && lastFailure != ELOOP && lastFailure != ENOTDIR)
                return -1;
            struct stat info {};
            // With O_PATH the open succeeds on the link itself, so fstat tells whether it must
            // still be followed.
            if (opened >= 0 &&
                ((flags & O_PATH) == 0 || fstat(opened, &info) != 0 || !S_ISLNK(info.st_mode)))
                return opened;
        }
        // Not the last component, or a last one that may be a link.
        const int fd = opened >= 0
                           ? opened
                           : openat(chain.Current(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return -1;
        struct stat info {};
        if (fstat(fd, &info) != 0) {
            close(fd);
            return -1;
        }
        if (S_ISLNK(info.st_mode)) {
            std::string target;
            const bool read = ReadLink(fd, target);
            close(fd);
            if (!read)
                return -1;
            // Every link read counts, and the 41st fails with ELOOP, which ends a loop of links.
            if (++links > kMaxLinks)
                return Fail(ELOOP);
            if (target.empty())
                return Fail(ENOENT);
            if (target[0] == '/')
                return Fail(EXDEV);
            const std::deque<std::string> followed = Components(target);
            // The target's parts are walked from the folder that held the link. For a/l with l
            // pointing to ../b/f, left becomes .., b, f from inside a, reaching b/f beneath the
            // root.
            left.insert(left.begin(), followed.begin(), followed.end());
            // A target of only "." parts leaves nothing more to walk, so the folder holding the
            // link is opened.
            if (left.empty())
                return openat(chain.Current(), ".", flags, 0666);
            continue;
        }
        if (last) {
            // Not a link after all: the open failed for its own reason.
            close(fd);
            return Fail(lastFailure);
        }
        if (!S_ISDIR(info.st_mode)) {
            close(fd);
            return Fail(ENOTDIR);
        }
        chain.Enter(fd);
    }
    return Fail(ENOENT);
}

int Beneath(int root, const std::string& name, int flags)
{
    Folder& folder = TheFolder();
    if (name.empty())
        return Fail(ENOENT);
    if (!folder.walkOnly && !folder.noOpenat2) {
        // The mode must be 0 unless O_CREAT is given, or openat2 refuses the call with EINVAL.
        open_how how{};
        how.flags = static_cast<unsigned long long>(flags);
        how.mode = (flags & O_CREAT) != 0 ? 0666 : 0;
        // RESOLVE_BENEATH fails with EXDEV on an absolute name, on a ".." above the root or on a
        // link leading out. RESOLVE_NO_MAGICLINKS refuses /proc-style links.
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        long fd = -1;
        for (int attempt = 0; attempt < kMaxAgain; ++attempt) {
            fd = syscall(SYS_openat2, root, name.c_str(), &how, sizeof how);
            if (fd >= 0 || errno != EAGAIN)
                break;
        }
        if (fd >= 0 || errno != ENOSYS)
            return static_cast<int>(fd);
        folder.noOpenat2 = true;
    }
    return Walk(root, name, flags);
}

// The name as the gate resolves it: the folder's own path taken off.
std::string Relative(const std::string& name)
{
    const std::string& real = TheFolder().realPath;
    // With realPath "/games/g", "/games/g/maps/a" gives "maps/a" and "/games/g" gives ".".
    // "/games/gx/a" stays as is and fails in OpenFile as absolute, and a root of "/" strips
    // nothing.
    if (name.compare(0, real.size(), real) == 0 && real != "/") {
        if (name.size() == real.size())
            return ".";
        if (name[real.size()] == '/')
            return name.substr(real.size() + 1);
    }
    return name;
}

} // namespace

bool GameFolder::Open(const std::string& path)
{
    char real[PATH_MAX];
    if (!realpath(path.c_str(), real))
        return false;
    const int fd = open(real, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    Folder& folder = TheFolder();
    // The old handle is closed only once the new one is open, so a failed Open keeps the previous
    // folder.
    if (folder.fd >= 0)
        close(folder.fd);
    folder.fd = fd;
    folder.realPath = real;
    return true;
}

int GameFolder::OpenFile(const std::string& name, int flags, Reach reach)
{
    flags |= O_CLOEXEC;
    if (reach == Reach::Anywhere)
        return name.empty() ? Fail(ENOENT) : open(name.c_str(), flags, 0666);
    const int root = Root();
    if (root < 0)
        return -1;
    const std::string relative = Relative(name);
    if (!relative.empty() && relative[0] == '/')
        return Fail(EXDEV);
    return Beneath(root, relative, flags);
}

int GameFolder::OpenFolderOf(const std::string& name, std::string& leaf, Reach reach)
{
    const std::string path = reach == Reach::Anywhere ? name : Relative(name);
    // "data/maps/a.json" gives folder "data/maps" and leaf "a.json", and "a.json" gives "." and
    // itself. "/x" gives "/" and "x", which only Reach::Anywhere can open.
    const std::size_t slash = path.rfind('/');
    leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    return OpenFile(folder, O_PATH | O_DIRECTORY, reach);
}

std::string GameFolder::MakeFolders(const std::string& name)
{
    const std::string relative = Relative(name);
    if (!relative.empty() && relative[0] == '/')
        return {};
    std::string made;
    // Each step opens the parent of the prefix beneath the folder and makes its last part.
    // mkdirat's result is ignored because the open that follows tells what stands there.
    for (const std::string& part : Components(relative)) {
        made += made.empty() ? part : "/" + part;
        std::string leaf;
        const int folder = OpenFolderOf(made, leaf);
        if (folder < 0)
            return {};
        mkdirat(folder, leaf.c_str(), 0777);
        close(folder);
        const int opened = OpenFile(made, O_PATH | O_DIRECTORY);
        // With "saves" a file, "saves/slot1" stops at the first part: mkdirat fails, the open
        // gives ENOTDIR and "saves" is returned. Any other failure also returns the empty string.
        if (opened < 0)
            return errno == ENOTDIR ? made : std::string();
        close(opened);
    }
    return {};
}

void GameFolder::SetWalkOnly(bool walkOnly)
{
    TheFolder().walkOnly = walkOnly;
}

} // namespace Vessin
