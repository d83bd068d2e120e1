#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace Vessin {

// How long a black-box test waits for anything it needs (the program's start, a line, a file, a
// pixel, the program's end): far beyond a quiet run, so that a machine whose every core is busy
// gets there too. The test's ctest timeout bounds the test as a whole.
inline constexpr std::chrono::seconds kDeadline{240};

// Tests the condition every poll until it holds; false when the timeout passes first. Black-box
// tests wait this way for what they check (a line, a file, a pixel), never for a fixed time.
bool PollUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds poll = std::chrono::milliseconds(50));

// The whole file as it is on disk; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

// Runs the built program in a temporary copy of the shipped game folder and reads its output.
class BlackBoxRun {
public:
    BlackBoxRun();
    ~BlackBoxRun();
    BlackBoxRun(const BlackBoxRun&) = delete;
    BlackBoxRun& operator=(const BlackBoxRun&) = delete;

    // The copy of the game folder, to place fixture files in before Start.
    const std::filesystem::path& GameDir() const { return mGameDir; }
    // Writes a file under the game folder copy, creating its folders.
    void WriteFile(const std::string& relativePath, const std::string& text) const;

    // Before Start: the program's standard input is a pipe that the run holds open and never
    // writes, so that a read of it waits for good.
    void HoldInput() { mHoldInput = true; }
    void Start(const std::vector<std::string>& arguments = {});
    // Waits until the output (standard output and error together) holds the text.
    bool WaitForOutput(const std::string& text, std::chrono::seconds timeout = kDeadline);
    // Waits until the output meets the condition; false at once when the program has ended
    // without it.
    bool WaitForOutput(const std::function<bool(const std::string&)>& condition,
                       std::chrono::seconds timeout = kDeadline);
    void Signal(int signal);
    // How far the program has read the file through a handle it holds open on it now; -1 while it
    // holds none.
    long long ReadOffset(const std::filesystem::path& file) const;
    // Whether the program has ended (or never ran); reaps it, keeping its status for Wait.
    bool HasEnded();
    // Waits for the program to end; returns its exit code, or -1 on timeout or a signal death.
    int Wait(std::chrono::seconds timeout = kDeadline);
    // The most memory the program held resident, known once Wait has seen it end; 0 before.
    long PeakResidentKilobytes() const { return mPeakResidentKilobytes; }
    // Waits for the program to end; the signal that ended it, or 0 (it exited, or the timeout
    // passed first).
    int WaitForSignalDeath(std::chrono::seconds timeout = kDeadline);
    std::string Output() const;
    // Starts the game, ends it with SIGTERM once it runs and returns its output. The quit is
    // handled in a pass that takes a step, and that pass ends with the factory's update, so the
    // start scene's load has been tried by the time the program ends.
    std::string RunUntilStartedThenStop();

private:
    std::filesystem::path mRoot;
    std::filesystem::path mGameDir;
    std::filesystem::path mOutputFile;
    pid_t mPid = -1;
    // The status of the ended program, as waitpid gave it; -1 until then.
    int mStatus = -1;
    bool mHoldInput = false;
    // The write end of the held input; -1 while none.
    int mInputWriter = -1;
    // The most memory the ended program held resident, as wait4 gave it.
    long mPeakResidentKilobytes = 0;
};

} // namespace Vessin
