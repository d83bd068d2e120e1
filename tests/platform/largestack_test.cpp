// The large-stack runner: the body's thread stands in for the program's main thread, signals
// included.
#include "platform/largestack.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace Vessin {
namespace {

pthread_t gBodyThread;
// 0 until the handler runs; then 1 when it ran on the body's thread, 2 when on another.
volatile sig_atomic_t gHandledOn = 0;

void RecordHandlingThread(int)
{
    gHandledOn = pthread_equal(pthread_self(), gBodyThread) ? 1 : 2;
}

bool Blocked(int signal)
{
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    return sigismember(&mask, signal) == 1;
}

// A quit signal sent to the process must be handled where the engine runs, at once: the waiting
// thread would handle it only once a busy machine gives that thread a core.
TEST(LargeStackTest, ASignalToTheProcessIsHandledOnTheBodysThreadWithTheCallersMask)
{
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = RecordHandlingThread;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
    sigset_t usr2;
    sigemptyset(&usr2);
    sigaddset(&usr2, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &usr2, nullptr);
    const pthread_t caller = pthread_self();
    gHandledOn = 0;

    bool bodyOnOwnThread = false;
    bool bodyKeepsCallersMask = false;
    const int result = RunOnLargeStack(kLargeStackBytes, [&] {
        gBodyThread = pthread_self();
        bodyOnOwnThread = !pthread_equal(gBodyThread, caller);
        bodyKeepsCallersMask = Blocked(SIGUSR2) && !Blocked(SIGUSR1);
        kill(getpid(), SIGUSR1);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (gHandledOn == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 7;
    });

    EXPECT_EQ(result, 7) << "the body's result is returned";
    EXPECT_TRUE(bodyOnOwnThread);
    EXPECT_TRUE(bodyKeepsCallersMask) << "the body's thread takes on the caller's signal mask";
    EXPECT_EQ(gHandledOn, 1) << "the waiting thread must block signals while it waits";
    EXPECT_TRUE(Blocked(SIGUSR2) && !Blocked(SIGUSR1)) << "the caller's mask is restored";
    pthread_sigmask(SIG_UNBLOCK, &usr2, nullptr);
    sigaction(SIGUSR1, &previous, nullptr);
}

} // namespace
} // namespace Vessin
