#include "platform/quitwatchdog.h"

#include <atomic>
#include <csignal>
#include <cstddef>
#include <ctime>
#include <unistd.h>

namespace Vessin {

namespace {

constexpr std::size_t kDetailBytes = 256;

std::atomic<bool> gInstalled{false};
timer_t gTimer;
std::atomic<const char*> gFirstQuit{nullptr};
std::atomic<const char*> gActivity{"the start"};
// Two buffers and the one in use (-1: none), so that a handler that interrupts a write reads the
// other, whole one.
char gDetails[2][kDetailBytes];
std::atomic<int> gDetail{-1};
std::atomic<bool> gShuttingDown{false};
// When the first quit came, on the monotonic clock, in nanoseconds.
std::atomic<long long> gFirstQuitAt{0};
// Calls into the scripts: how deep (the engine's thread alone reads it), and when the outermost
// one began (0: none runs).
int gCallDepth = 0;
std::atomic<long long> gCallSince{0};

constexpr long long kNanoseconds = 1000000000LL;
constexpr auto kStuckNanoseconds =
    static_cast<long long>(QuitWatchdog::kStuckSeconds * kNanoseconds);
// How often the clock looks again while the engine does its own work.
constexpr long long kRecheckNanoseconds = kNanoseconds / 4;

long long Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * kNanoseconds + now.tv_nsec;
}

void StartClock(long long nanoseconds)
{
    itimerspec when{};
    when.it_value.tv_sec = nanoseconds / kNanoseconds;
    when.it_value.tv_nsec = nanoseconds % kNanoseconds;
    timer_settime(gTimer, 0, &when, nullptr);
}

// The one line, built without allocating.
class Line {
public:
    void Add(const char* text)
    {
        while (*text && mSize < sizeof mText - 1)
            mText[mSize++] = *text++;
    }
    void Add(int number)
    {
        char digits[12];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + number % 10);
            number /= 10;
        } while (number > 0 && count < 11);
        while (count > 0 && mSize < sizeof mText - 1)
            mText[mSize++] = digits[--count];
    }
    // Writes the line to the error stream and ends the process.
    [[noreturn]] void End()
    {
        mText[mSize++] = '\n';
        for (std::size_t written = 0; written < mSize;) {
            const ssize_t now = write(STDERR_FILENO, mText + written, mSize - written);
            if (now <= 0)
                break;
            written += static_cast<std::size_t>(now);
        }
        _exit(QuitWatchdog::kExitCode);
    }

private:
    char mText[640];
    std::size_t mSize = 0;
};

[[noreturn]] void EndWith(Line& line)
{
    line.Add("; still running: ");
    line.Add(gActivity.load());
    const int detail = gDetail.load(std::memory_order_acquire);
    if (detail >= 0) {
        line.Add(" (");
        line.Add(gDetails[detail]);
        line.Add(")");
    }
    line.Add(". The program ends with exit code ");
    line.Add(QuitWatchdog::kExitCode);
    line.Add(".");
    line.End();
}

void OnTimer(int, siginfo_t* info, void*)
{
    if (info->si_code != SI_TIMER || gShuttingDown.load())
        return;
    // Only a call stuck where no hook reaches is ended; the engine's own work returns to a place
    // where it answers the quit, so the clock waits for it.
    const long long since = gCallSince.load();
    const long long now = Now();
    if (since == 0 || now - since < kStuckNanoseconds) {
        StartClock(since == 0 ? kRecheckNanoseconds : since + kStuckNanoseconds - now);
        return;
    }
    Line line;
    line.Add("[Engine] No answer to the quit (");
    line.Add(gFirstQuit.load());
    line.Add(") within ");
    line.Add(QuitWatchdog::kSeconds);
    line.Add(" seconds");
    EndWith(line);
}

// Ends the process at once for a quit that came while the first still waited: the line, then
// the exit code. Does nothing unless installed.
void EndNow(const char* quitName)
{
    if (!gInstalled.load())
        return;
    Line line;
    line.Add("[Engine] A second quit (");
    line.Add(quitName);
    line.Add(") while the first (");
    line.Add(gFirstQuit.load());
    line.Add(") still waited");
    EndWith(line);
}

} // namespace

void QuitWatchdog::Install()
{
    if (gInstalled.load())
        return;
    struct sigaction action {};
    action.sa_sigaction = OnTimer;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigaction(SIGALRM, &action, nullptr);
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGALRM;
    if (timer_create(CLOCK_MONOTONIC, &event, &gTimer) == 0)
        gInstalled.store(true);
}

bool QuitWatchdog::Arm(const char* quitName)
{
    const char* none = nullptr;
    if (!gFirstQuit.compare_exchange_strong(none, quitName))
        return false;
    gFirstQuitAt.store(Now());
    if (gInstalled.load())
        StartClock(kSeconds * kNanoseconds);
    return true;
}

void QuitWatchdog::Ask(const char* quitName)
{
    if (Arm(quitName))
        return;
    // A double-click on the close button is one request, and a shutdown under way finishes its
    // writes.
    const long long waited = Now() - gFirstQuitAt.load();
    if (gShuttingDown.load() || waited < static_cast<long long>(kRepeatSeconds * 1e9))
        return;
    EndNow(quitName);
}

const char* QuitWatchdog::FirstQuit()
{
    return gFirstQuit.load();
}

void QuitWatchdog::SetActivity(const char* what)
{
    gDetail.store(-1, std::memory_order_release);
    gActivity.store(what, std::memory_order_release);
}

const char* QuitWatchdog::Activity()
{
    return gActivity.load();
}

void QuitWatchdog::SetDetail(const char* detail)
{
    const int next = gDetail.load(std::memory_order_relaxed) == 0 ? 1 : 0;
    std::size_t size = 0;
    for (; detail[size] && size < kDetailBytes - 1; ++size)
        gDetails[next][size] = detail[size];
    gDetails[next][size] = '\0';
    gDetail.store(next, std::memory_order_release);
}

void QuitWatchdog::BeginCall()
{
    if (gCallDepth++ == 0)
        gCallSince.store(Now());
}

void QuitWatchdog::EndCall()
{
    if (--gCallDepth == 0)
        gCallSince.store(0);
}

double QuitWatchdog::CallSeconds()
{
    const long long since = gCallSince.load();
    return since == 0 ? 0.0 : static_cast<double>(Now() - since) / kNanoseconds;
}

void QuitWatchdog::BeginShutdown()
{
    gShuttingDown.store(true);
}

bool QuitWatchdog::ShuttingDown()
{
    return gShuttingDown.load();
}

void QuitWatchdog::Reset()
{
    if (gInstalled.load()) {
        const itimerspec never{};
        timer_settime(gTimer, 0, &never, nullptr);
    }
    gFirstQuit.store(nullptr);
    gShuttingDown.store(false);
}

} // namespace Vessin
