/*
 * Runs the built program as a child process in a temporary copy of the game folder and observes it
 * from outside. The constructor makes the copy, fixtures go in through WriteFile, and Start forks
 * and execs the program with standard output and error sent to one file. The Wait functions poll
 * that file and the child's state. HasEnded reaps the child, keeping the exit status and peak
 * memory that Wait, WaitForSignalDeath and PeakResidentKilobytes read. The destructor kills a
 * child still running and deletes the whole temporary folder.
 */
#include "blackbox/blackboxrun.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace Vessin {

namespace fs = std::filesystem;

// Checks before each sleep, so a condition that already holds returns at once, and a zero timeout
// returns false without a check. A 240-second timeout with 50 ms polls allows about 4800 checks.
bool PollUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds poll)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(poll);
    }
    return false;
}

std::string ReadWholeFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

BlackBoxRun::BlackBoxRun()
{
    // mkdtemp replaces the trailing XXXXXX in place, hence the string's own mutable buffer.
    std::string pattern = (fs::temp_directory_path() / "vessin_blackbox_XXXXXX").string();
    mRoot = mkdtemp(pattern.data());
    mGameDir = mRoot / "game";
    fs::copy(VESSIN_GAME_DIR, mGameDir, fs::copy_options::recursive);
    // Drops any temp folder copied from the game folder, so each run starts without one.
    fs::remove_all(mGameDir / "temp");
    mOutputFile = mRoot / "output.txt";
}

BlackBoxRun::~BlackBoxRun()
{
    // A program still running is killed and reaped, so no child outlives the run object.
    if (mPid > 0) {
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
    }
    if (mInputWriter >= 0)
        close(mInputWriter);
    std::error_code ignored;
    fs::remove_all(mRoot, ignored);
}

void BlackBoxRun::WriteFile(const std::string& relativePath, const std::string& text) const
{
    fs::path path = mGameDir / relativePath;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void BlackBoxRun::Start(const std::vector<std::string>& arguments)
{
    std::vector<std::string> args{VESSIN_PROGRAM};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // execv takes pointers into args, which lives until the call, and needs the null entry that
    // ends the list.
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    // Appending, so that what the program writes through a path of its own to /dev/stdout (a log
    // linked there) lands after its output, not over it.
    int out = open(mOutputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    int input[2] = {-1, -1};
    // O_CLOEXEC keeps both pipe ends out of the program. dup2 then gives it the read end as
    // standard input without that flag, while the write end stays with the run and is never
    // written.
    if (mHoldInput)
        EXPECT_EQ(pipe2(input, O_CLOEXEC), 0);
    // Reset so that Wait cannot read a status left from an earlier run.
    mStatus = -1;
    mPid = fork();
    if (mPid == 0) {
        if (input[0] >= 0)
            dup2(input[0], STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        close(out);
        // The program starts in the game copy, so its relative resource paths resolve there. _exit
        // keeps the child from running the test process's exit handlers.
        if (chdir(mGameDir.c_str()) != 0)
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent keeps neither the output file nor the read end open.
    close(out);
    if (input[0] >= 0)
        close(input[0]);
    mInputWriter = input[1];
}

std::string BlackBoxRun::Output() const
{
    return ReadWholeFile(mOutputFile);
}

bool BlackBoxRun::WaitForOutput(const std::string& text, std::chrono::seconds timeout)
{
    return WaitForOutput(
        [&](const std::string& output) { return output.find(text) != std::string::npos; }, timeout);
}

bool BlackBoxRun::WaitForOutput(const std::function<bool(const std::string&)>& condition,
                                std::chrono::seconds timeout)
{
    // Each check reads the whole output file again.
    const auto shown = [&] {
        return condition(Output());
    };
    // A program that has ended writes no more.
    return PollUntil([&] { return shown() || HasEnded(); }, timeout) && shown();
}

void BlackBoxRun::Signal(int signal)
{
    if (mPid > 0)
        kill(mPid, signal);
}

long long BlackBoxRun::ReadOffset(const fs::path& file) const
{
    if (mPid <= 0)
        return -1;
    std::error_code error;
    // The fd links name absolute, resolved paths, so the wanted path is made canonical to compare
    // equal with them.
    const fs::path wanted = fs::weakly_canonical(file, error);
    const fs::path process = "/proc/" + std::to_string(mPid);
    // The handles come and go while they are listed: no error ends the search but the list's end.
    for (fs::directory_iterator handle(process / "fd", error); !error && handle != fs::end(handle);
         handle.increment(error)) {
        std::error_code gone;
        if (fs::read_symlink(handle->path(), gone) != wanted)
            continue;
        std::ifstream info(process / "fdinfo" / handle->path().filename());
        // fdinfo lists name and value pairs such as "pos:" and the offset. The first pair named
        // pos: gives the result, and a value that fails to parse ends the read.
        for (std::string field; info >> field;) {
            long long value = -1;
            if (info >> value && field == "pos:")
                return value;
        }
    }
    return -1;
}

bool BlackBoxRun::HasEnded()
{
    int status = 0;
    rusage usage{};
    // WNOHANG makes this a check, not a wait: wait4 returns the pid only once the child has ended.
    // On Linux ru_maxrss is in kilobytes.
    if (mPid > 0 && wait4(mPid, &status, WNOHANG, &usage) == mPid) {
        mPid = -1;
        mStatus = status;
        mPeakResidentKilobytes = usage.ru_maxrss;
    }
    return mPid <= 0;
}

int BlackBoxRun::Wait(std::chrono::seconds timeout)
{
    PollUntil([&] { return HasEnded(); }, timeout);
    // Only a normal exit gives its code. A timeout leaves mPid set and a signal death fails
    // WIFEXITED, so both give -1.
    return mPid <= 0 && mStatus >= 0 && WIFEXITED(mStatus) ? WEXITSTATUS(mStatus) : -1;
}

int BlackBoxRun::WaitForSignalDeath(std::chrono::seconds timeout)
{
    PollUntil([&] { return HasEnded(); }, timeout);
    return mPid <= 0 && mStatus >= 0 && WIFSIGNALED(mStatus) ? WTERMSIG(mStatus) : 0;
}

std::string BlackBoxRun::RunUntilStartedThenStop()
{
    Start();
    // The Hardware Threads line is the start marker waited for before the SIGTERM; a clean stop
    // must then exit with code 0.
    EXPECT_TRUE(WaitForOutput("[Engine] Hardware Threads Supported : ")) << Output();
    Signal(SIGTERM);
    EXPECT_EQ(Wait(), 0) << Output();
    return Output();
}

} // namespace Vessin
