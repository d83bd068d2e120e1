/*
 * Tests the engine's timing and logging parts: the frame clock, the profiler's sample history, the
 * scope timer, the debug system's logs and where assertion reports go. Timing tests install a fake
 * platform as the performance counter source and move its counter by hand, so every duration is
 * exact. Report tests set the global gEngine so that AssertReport writes to the engine's log file.
 * They then check standard error for the cases where that file cannot be written or no engine is
 * set.
 */
#include "engine/assertreport.h"
#include "engine/debugsystem.h"
#include "engine/engine.h"
#include "engine/profilersystem.h"
#include "engine/scopetimer.h"
#include "engine/timesystem.h"
#include "objects/scenetestfolder.h"
#include "platform/fakeplatform.h"
#include "scripting/lua/scriptbudget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Vessin {
namespace {

namespace fs = std::filesystem;

class FakeClockTest : public ::testing::Test {
protected:
    // The fake source is installed before each test and removed after it, so no later test reads
    // this fixture's clock.
    void SetUp() override { PerformanceCounter::SetSource(&clock); }
    void TearDown() override { PerformanceCounter::SetSource(nullptr); }
    FakePlatform clock;
};

TEST_F(FakeClockTest, TimeSystemReportsNothingBeforeTheSecondPass)
{
    TimeSystem time(nullptr);
    time.Init();
    // The first pass has nothing to measure from, so delta and elapsed time are both zero.
    time.BeginPass(clock.counter);
    EXPECT_EQ(time.GetDeltaTime(), 0.0f);
    EXPECT_EQ(time.GetTimeElapsed(), 0.0f);
    clock.AdvanceSeconds(0.5);
    time.EndPass(clock.counter);
    EXPECT_FLOAT_EQ(time.mMeasuredSeconds, 0.5f);
    time.BeginPass(clock.counter);
    time.StepPass();
    EXPECT_FLOAT_EQ(time.GetDeltaTime(), 0.5f);
    EXPECT_FLOAT_EQ(time.GetTimeElapsed(), 0.5f);
    // Two passes begun give a frame count of 2.
    EXPECT_EQ(time.mFrameCount, 2u);
}

// The delta spans the passes without a step between two that took one, however short they were;
// the elapsed time is read off the counter, not summed, so that many tiny passes lose nothing.
TEST_F(FakeClockTest, DeltaRunsFromStepToStepAndElapsedFromTheFirstPass)
{
    TimeSystem time(nullptr);
    time.Init();
    time.BeginPass(clock.counter);
    time.EndPass(clock.counter);
    // Trace: 0.010 s without a step leaves delta at 0, and the step after 0.007 s more gives
    // 0.017. Then 0.000002 s without a step keeps 0.017, and the next step spans 0.000002 +
    // 0.016998 = 0.017. Elapsed ends at 0.284.
    const struct {
        double seconds;
        bool step;
        float delta;
        float elapsed;
    } passes[] = {
        {0.010, false, 0.0f, 0.010f},         {0.007, true, 0.017f, 0.017f},
        {0.000002, false, 0.017f, 0.017002f}, {0.016998, true, 0.017f, 0.034f},
        {0.25, true, 0.25f, 0.284f},
    };
    for (const auto& pass : passes) {
        clock.AdvanceSeconds(pass.seconds);
        time.BeginPass(clock.counter);
        if (pass.step)
            time.StepPass();
        time.EndPass(clock.counter);
        EXPECT_NEAR(time.GetDeltaTime(), pass.delta, 1e-6);
        EXPECT_NEAR(time.GetTimeElapsed(), pass.elapsed, 1e-6);
    }

    // A hundred thousand passes of 10 microseconds are a second.
    for (int i = 0; i < 100000; ++i) {
        clock.AdvanceSeconds(0.00001);
        time.BeginPass(clock.counter);
        time.EndPass(clock.counter);
    }
    // The step comes after all 100000 passes, so its delta spans their whole second and elapsed
    // reaches 0.284 + 1 = 1.284.
    time.StepPass();
    EXPECT_NEAR(time.GetTimeElapsed(), 1.284f, 1e-5);
    EXPECT_NEAR(time.GetDeltaTime(), 1.0f, 1e-5);
}

TEST_F(FakeClockTest, ProfilerKeepsTheLastHundredSamples)
{
    ProfilerSystem profiler;
    for (int i = 1; i <= 101; ++i)
        profiler.Record("Scope", static_cast<uint64_t>(i) * 1000000); // i milliseconds
    const auto& samples = profiler.mHistory.at("Scope");
    // The window holds 100 samples, so the 101st pushes out the 1 ms sample.
    EXPECT_FLOAT_EQ(samples.front(), 2.0f) << "the first sample is dropped";
    EXPECT_FLOAT_EQ(samples.back(), 101.0f);

    profiler.Record("Fresh", 3000000);
    const auto& fresh = profiler.mHistory.at("Fresh");
    // A new name gets the same 100 entries, with its one sample last.
    EXPECT_EQ(fresh[98], 0.0f) << "a new name starts with zeros";
    EXPECT_FLOAT_EQ(fresh[99], 3.0f);
}

// The callback lambda captures nothing, so it reports through this global.
float gCallbackMs = -1.0f;

TEST_F(FakeClockTest, ScopeTimerStoresAndReportsMilliseconds)
{
    float target = -1.0f;
    ScopeTimer timer(&target, [](float ms) { gCallbackMs = ms; });
    timer.Start();
    clock.AdvanceSeconds(0.125);
    timer.Stop();
    // 0.125 s on the fake counter becomes 125 ms, which is written to the target and passed to the
    // callback.
    EXPECT_FLOAT_EQ(target, 125.0f);
    EXPECT_FLOAT_EQ(gCallbackMs, 125.0f);

    // A timer with neither a target nor a callback must still start and stop.
    ScopeTimer bare(nullptr, nullptr);
    bare.Start();
    bare.Stop();
}

TEST(DebugSystemTest, ScriptLogLevelsAndClear)
{
    DebugSystem debug;
    debug.Log("text");
    debug.Log(ELOG::ERROR, "bad");
    ASSERT_EQ(debug.mScriptLog.size(), 2u);
    // Log without a level records a MESSAGE entry.
    EXPECT_EQ(debug.mScriptLog[0].level, ELOG::MESSAGE);
    EXPECT_EQ(debug.mScriptLog[1].level, ELOG::ERROR);
    EXPECT_TRUE(debug.mScriptLogChanged);
    debug.ClearLog();
    EXPECT_TRUE(debug.mScriptLog.empty());
    EXPECT_TRUE(debug.mScriptLogChanged) << "clearing does not reset the changed flag";
}

// The script log keeps its latest lines within a fixed size, oldest dropped, and charges nothing
// to the script memory limit, so a game may log for as long as it runs.
TEST(DebugSystemTest, ScriptLogKeepsItsLatestLinesUncharged)
{
    struct Case {
        const char* name;
        std::size_t lines;
        std::size_t length;
        std::size_t kept;
    };
    // Each entry is charged its struct size plus its text, which gives the second case's bound of
    // kMaxBytes / (entry + 15000).
    const std::size_t entry = sizeof(LogEntry);
    const Case cases[] = {
        {"short lines, bound by count", 25000, 80, LogTail::kMaxEntries},
        {"long lines, bound by bytes", 1000, 15000, LogTail::kMaxBytes / (entry + 15000)},
    };
    const std::size_t keptBefore = Lua::ScriptBudget::Process().Kept();
    for (const Case& c : cases) {
        DebugSystem debug;
        for (std::size_t i = 0; i < c.lines; ++i)
            debug.Log(std::to_string(i) + std::string(c.length - std::to_string(i).size(), '.'));
        EXPECT_EQ(debug.mScriptLog.size(), c.kept) << c.name;
        EXPECT_LE(debug.mScriptLog.Bytes(), LogTail::kMaxBytes) << c.name;
        // The oldest kept line is number lines - kept and the newest is lines - 1, so the earliest
        // lines were the ones dropped.
        EXPECT_EQ(debug.mScriptLog[0].text.rfind(std::to_string(c.lines - c.kept) + ".", 0), 0u)
            << c.name;
        EXPECT_EQ(debug.mScriptLog[c.kept - 1].text.rfind(std::to_string(c.lines - 1) + ".", 0), 0u)
            << c.name;
        // The script budget's kept total does not move.
        EXPECT_EQ(Lua::ScriptBudget::Process().Kept(), keptBefore) << c.name;
    }

    // A line past the entry bound keeps its start and its end.
    DebugSystem debug;
    debug.Log("start" + std::string(LogTail::kMaxEntryBytes, '.') + "end");
    const std::string& kept = debug.mScriptLog[0].text;
    EXPECT_EQ(kept.rfind("start", 0), 0u);
    EXPECT_EQ(kept.substr(kept.size() - 3), "end");
    EXPECT_NE(kept.find("\n... (8 bytes left out) ...\n"), std::string::npos);
}

TEST(DebugSystemTest, CapturedLinesBecomeEngineLogEntries)
{
    DebugSystem debug;
    // "partial" has no newline, so this update makes no entry of it.
    debug.mMessageCapture << "one\ntwo\npartial";
    debug.mErrorCapture << "oops\n";
    debug.Update(Engine::kFixedStep);
    // Lines from the message capture come before those from the error capture, so the order is
    // one, two, then oops as ERROR.
    ASSERT_EQ(debug.mEngineLog.size(), 3u);
    EXPECT_EQ(debug.mEngineLog[0].text, "one");
    EXPECT_EQ(debug.mEngineLog[1].text, "two");
    EXPECT_EQ(debug.mEngineLog[2].level, ELOG::ERROR);
    EXPECT_TRUE(debug.mEngineLogChanged);

    debug.mMessageCapture << "later\n";
    debug.Update(Engine::kFixedStep);
    ASSERT_EQ(debug.mEngineLog.size(), 4u);
    EXPECT_EQ(debug.mEngineLog[3].text, "later");
}

TEST(AssertReportTest, WritesTheReportToTheEngineLog)
{
    FakePlatform platform;
    Engine engine(platform, {});
    SceneTestFolder game;
    const fs::path folder = "temp";
    engine.mLog.SetFileName((folder / "engine.log").string());
    // Setting gEngine sends reports to this engine's log file, and it is cleared again before the
    // engine goes.
    gEngine = &engine;
    AssertReport("poolallocator", 29, "MALLOC FAILED");
    AssertReport("graphicssystem", 58, "Initialize Open GL Failed!");
    gEngine = nullptr;

    std::ifstream file(folder / "engine.log");
    std::stringstream text;
    text << file.rdbuf();
    // Reports are appended in call order, each as File, Line Number and Message headings followed
    // by a blank line.
    EXPECT_EQ(text.str(),
              "File:\npoolallocator\nLine Number:\n29\nMessage:\nMALLOC FAILED\n\n"
              "File:\ngraphicssystem\nLine Number:\n58\nMessage:\nInitialize Open GL Failed!\n\n");
}

// What stands in the way of temp/engine.log, and the reason its report gives.
enum class Blocker { Folder, Pipe, LinkOut, TempIsAFile };
struct UnwritableLog {
    Blocker blocker;
    const char* reason;
};

TEST(AssertReportTest, AnUnwritableLogSendsReportsToStandardErrorAndTheNextWritableOneToTheFile)
{
    // A file outside the working folder, named with the process id, serves as the symlink target.
    const fs::path outside =
        fs::temp_directory_path() / ("vessin_log_outside_" + std::to_string(::getpid()));
    const UnwritableLog cases[] = {
        {Blocker::Folder, "is a folder, not a file"},
        {Blocker::Pipe, "is not a regular file"},
        {Blocker::LinkOut, "outside the game folder"},
        {Blocker::TempIsAFile, "temp is not a folder"},
    };
    for (const UnwritableLog& c : cases) {
        FakePlatform platform;
        Engine engine(platform, {});
        SceneTestFolder game;
        fs::create_directories("temp");
        // Each case stops temp/engine.log from being opened as a regular file, each in a different
        // way.
        switch (c.blocker) {
        case Blocker::Folder:
            fs::create_directories("temp/engine.log");
            break;
        case Blocker::Pipe:
            ASSERT_EQ(mkfifo("temp/engine.log", 0600), 0);
            break;
        case Blocker::LinkOut:
            std::ofstream(outside) << "untouched\n";
            fs::create_symlink(outside, "temp/engine.log");
            break;
        case Blocker::TempIsAFile:
            fs::remove("temp");
            std::ofstream("temp") << "untouched\n";
            break;
        }
        gEngine = &engine;
        testing::internal::CaptureStderr();
        // Both reports go to standard error after a single note naming the reason.
        AssertReport("x", 1, "first");
        AssertReport("x", 2, "second");
        const std::string errors = testing::internal::GetCapturedStderr();
        // With the blocker gone the log opens again, so the third report reaches the file and
        // nothing reaches standard error.
        fs::remove_all("temp");
        testing::internal::CaptureStderr();
        AssertReport("x", 3, "kept");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.reason;
        gEngine = nullptr;

        EXPECT_EQ(errors, std::string("[Engine][Log] temp/engine.log: ") + c.reason +
                              "; its lines go to the standard error stream.\n"
                              "File:\nx\nLine Number:\n1\nMessage:\nfirst\n\n"
                              "File:\nx\nLine Number:\n2\nMessage:\nsecond\n\n");
        EXPECT_EQ(ReadWholeFile("temp/engine.log"), "File:\nx\nLine Number:\n3\nMessage:\nkept\n\n")
            << c.reason;
    }
    // The file outside was never written through the symlink.
    EXPECT_EQ(ReadWholeFile(outside), "untouched\n");
    fs::remove(outside);
}

// The script error log keeps its lines off the standard error stream (the console shows script
// errors already), but a temp that is no folder is still named once.
TEST(AssertReportTest, TempAsAFileIsReportedOnceByTheScriptErrorLogToo)
{
    SceneTestFolder game;
    std::ofstream("temp") << "untouched\n";
    EngineLog log("temp/script_errors.log");
    testing::internal::CaptureStderr();
    // One narrow write and one wide write produce a single note, and the lines themselves are
    // dropped rather than sent to standard error.
    log.AppendLine("one");
    log.WriteLine(L"two");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[Engine][Log] temp/script_errors.log: temp is not a folder; its lines are not "
              "written.\n");
    EXPECT_EQ(ReadWholeFile("temp"), "untouched\n");
}

TEST(AssertReportTest, AnEngineThatGoesRestoresStandardError)
{
    fs::path folder = fs::temp_directory_path() / ("vessin_log3_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    {
        FakePlatform platform;
        Engine engine(platform, {});
        engine.mLog.SetFileName((folder / "engine.log").string());
    }
    testing::internal::CaptureStderr();
    AssertReport("x", 3, "after");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "File:\nx\nLine Number:\n3\nMessage:\nafter\n\n");
    EXPECT_FALSE(fs::exists(folder / "engine.log"));
    fs::remove_all(folder);
}

TEST(AssertReportTest, WithoutAnEngineGoesToStandardError)
{
    testing::internal::CaptureStderr();
    // With no engine set, the report goes straight to standard error in the same layout.
    AssertReport("freelistallocator", 38, "mStartPtr is NULL. Did you forget to call Init()?");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "File:\nfreelistallocator\nLine Number:\n38\nMessage:\n"
              "mStartPtr is NULL. Did you forget to call Init()?\n\n");
}

} // namespace
} // namespace Vessin
