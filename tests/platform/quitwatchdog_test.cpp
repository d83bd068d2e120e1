// Which repeated quits end the program at once: each case runs in a child process of its own, as
// the watchdog ends the process and keeps its first quit for the rest of it.
#include "platform/quitsignals.h"
#include "platform/quitwatchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace Vessin {
namespace {

// Until the first quit is older than a repeat of it.
void PastTheRepeat()
{
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::duration<double>(QuitWatchdog::kRepeatSeconds * 1.1);
    while (std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_until(end);
}

TEST(QuitWatchdogDeathTest, ARepeatedCloseIsOneRequestALaterOneEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A double-click on the close button.
    EXPECT_EXIT(
        {
            QuitWatchdog::Install();
            QuitWatchdog::Ask("the window was closed");
            QuitWatchdog::Ask("the window was closed");
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // A close while the first still waits, past a repeat.
    EXPECT_EXIT(
        {
            QuitWatchdog::Install();
            QuitWatchdog::Ask("the window was closed");
            PastTheRepeat();
            QuitWatchdog::Ask("the window was closed");
            _exit(0);
        },
        ::testing::ExitedWithCode(QuitWatchdog::kExitCode),
        "A second quit \\(the window was closed\\) while the first \\(the window was closed\\)");
    // A close while the shutdown writes lets it finish.
    EXPECT_EXIT(
        {
            QuitWatchdog::Install();
            QuitWatchdog::Ask("the window was closed");
            QuitWatchdog::BeginShutdown();
            PastTheRepeat();
            QuitWatchdog::Ask("the window was closed");
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(QuitWatchdogDeathTest, ASecondSignalEndsTheProgramUnlessTheShutdownHasBegun)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QuitSignals::Install();
            QuitWatchdog::Install();
            std::raise(SIGTERM);
            std::raise(SIGINT);
            _exit(0);
        },
        ::testing::KilledBySignal(SIGINT), "");
    // After a close, as after a signal: the shutdown's writes go on.
    EXPECT_EXIT(
        {
            QuitSignals::Install();
            QuitWatchdog::Install();
            QuitWatchdog::Ask("the window was closed");
            QuitWatchdog::BeginShutdown();
            std::raise(SIGTERM);
            std::raise(SIGTERM);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Past the clock's time, the engine's own work is waited for; a call into the scripts that stays
// stuck is ended.
TEST(QuitWatchdogDeathTest, OnlyAStuckCallIsEnded)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QuitWatchdog::Install();
            QuitWatchdog::Arm("SIGTERM");
            const auto past = std::chrono::steady_clock::now() +
                              std::chrono::duration<double>(QuitWatchdog::kSeconds + 0.5);
            while (std::chrono::steady_clock::now() < past)
                std::this_thread::sleep_until(past);
            std::cerr << "own work waited for" << std::endl;
            QuitWatchdog::BeginCall();
            for (;;)
                pause();
        },
        ::testing::ExitedWithCode(QuitWatchdog::kExitCode),
        "own work waited for\n\\[Engine\\] No answer to the quit \\(SIGTERM\\) within 5 seconds");
}

} // namespace
} // namespace Vessin
