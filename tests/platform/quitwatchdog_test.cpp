// Which repeated quits end the program at once: each case runs in a child process of its own, as
// the watchdog ends the process and keeps its first quit for the rest of it.
#include "platform/quitwatchdog.h"

#include <gtest/gtest.h>

#include <chrono>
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

} // namespace
} // namespace Vessin
