/*
 * Starts child programs through posix_spawnp and keeps their process ids until waitpid reports
 * that they have ended. Spawn turns the argument strings into a null-terminated argv and
 * configures the child: standard input reads /dev/null, descriptors above standard error are
 * closed, and no signals are blocked. It then records the child's id. Each Spawn call and the
 * destructor first reap the children that have ended, so mChildren holds only children that are
 * still running or not yet checked.
 */
#include "platform/posixprocessspawner.h"

#include "platform/pathsearch.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace Vessin {

namespace {

bool IsExecutableFile(const std::string& path)
{
    // The stat test keeps directories out, because access with X_OK also succeeds for a directory
    // that can be searched.
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

} // namespace

PosixProcessSpawner::~PosixProcessSpawner()
{
    // Children still running are left to the system when the program ends.
    ReapFinished();
}

std::string PosixProcessSpawner::FindExecutable(const std::string& name)
{
    const char* path = std::getenv("PATH");
    // An unset PATH is searched as an empty string rather than passed on as null.
    return SearchPath(path ? path : "", name, IsExecutableFile);
}

bool PosixProcessSpawner::Spawn(const std::string& program,
                                const std::vector<std::string>& arguments)
{
    ReapFinished();
    // arguments must hold argv[0], so an empty vector leaves nothing to run.
    if (program.empty() || arguments.empty())
        return false;

    // The pointers borrow the strings' buffers, so arguments must stay unchanged until
    // posix_spawnp returns; the trailing null ends argv as exec requires.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    // An empty mask together with POSIX_SPAWN_SETSIGMASK starts the child with no blocked signals,
    // whatever the calling thread had blocked.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    bool ready =
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0 &&
        posix_spawnattr_setsigmask(&attributes, &noSignals) == 0 &&
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK) == 0;

    pid_t child = 0;
    bool started = ready && posix_spawnp(&child, program.c_str(), &actions, &attributes,
                                         argv.data(), environ) == 0;
    // Both objects are destroyed on every path after initialisation, whether or not the child
    // started.
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (started)
        mChildren.push_back(child);
    return started;
}

size_t PosixProcessSpawner::ReapFinished()
{
    for (auto it = mChildren.begin(); it != mChildren.end();) {
        pid_t result;
        do {
            result = waitpid(*it, nullptr, WNOHANG);
        } while (result < 0 && errno == EINTR);
        // A result of 0 means the child is still running. A positive pid means the child ended and
        // was reaped, and any error other than EINTR also drops the entry, so no id is polled
        // forever.
        if (result == 0)
            ++it;
        else
            it = mChildren.erase(it);
    }
    return mChildren.size();
}

} // namespace Vessin
