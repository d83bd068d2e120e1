/*
 * Tests program lookup on a PATH string and the starting of child processes with
 * PosixProcessSpawner. SearchPath is driven by a fake executable set to pin down which PATH
 * entries count. The fixture gives each spawner test a fresh temporary directory and restores PATH
 * afterwards, because the tests rewrite it.
 */
#include "platform/pathsearch.h"
#include "platform/posixprocessspawner.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

namespace Vessin {
namespace {

namespace fs = std::filesystem;

TEST(PathSearch, TakesTheFirstAbsoluteEntryThatHasTheProgram)
{
    // Only exact strings in this set count as executable, so a result shows which directory and
    // name were joined.
    const std::set<std::string> executables = {"/usr/bin/gedit",   "/opt/bin/gedit",
                                               "/home/u/bin/tool", "./gedit",
                                               "bin/gedit",        "/bin/xdg-open"};
    auto isExecutable = [&](const std::string& path) {
        return executables.count(path) > 0;
    };
    // Empty and relative entries such as "", "." and "bin" are skipped, so "./gedit" and
    // "bin/gedit" are not returned; a trailing slash is not doubled; an empty name or one holding
    // a slash gives "", even though "/usr" joined with "bin/gedit" would name an executable.
    const struct {
        const char* path;
        const char* name;
        const char* found;
    } cases[] = {
        {"/usr/bin:/opt/bin", "gedit", "/usr/bin/gedit"},
        {"/opt/bin:/usr/bin", "gedit", "/opt/bin/gedit"},
        {"/usr/bin/:/bin", "gedit", "/usr/bin/gedit"},
        {"/home/u/bin:/usr/bin", "tool", "/home/u/bin/tool"},
        {":/bin", "gedit", ""},
        {".:bin:/bin", "gedit", ""},
        {"", "gedit", ""},
        {"/usr/bin::", "xdg-open", ""},
        {"/usr/bin:/bin", "xdg-open", "/bin/xdg-open"},
        {"/usr/bin", "", ""},
        {"/usr", "bin/gedit", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchPath(c.path, c.name, isExecutable), c.found) << c.path << " / " << c.name;
}

class PosixProcessSpawnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "vessin_spawn_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mDir = pattern;
        // PATH is saved together with whether it was set at all, so TearDown can unset it rather
        // than leave it empty.
        const char* path = std::getenv("PATH");
        mSavedPath = path ? path : "";
        mHadPath = path != nullptr;
    }
    void TearDown() override
    {
        if (mHadPath)
            setenv("PATH", mSavedPath.c_str(), 1);
        else
            unsetenv("PATH");
        fs::remove_all(mDir);
    }
    void WriteFile(const fs::path& path, const std::string& text, mode_t mode)
    {
        // The temporary stream closes at the end of this statement, so the file exists and is
        // flushed before chmod.
        std::ofstream(path) << text;
        chmod(path.c_str(), mode);
    }

    fs::path mDir;
    std::string mSavedPath;
    bool mHadPath = false;
};

TEST_F(PosixProcessSpawnerTest, FindsOnlyExecutableRegularFiles)
{
    fs::create_directories(mDir / "a");
    fs::create_directories(mDir / "b");
    // a/plain lacks execute bits and a/folder is a directory, so each lookup must pass over the
    // first PATH entry and reach b.
    fs::create_directories(mDir / "a" / "folder");
    WriteFile(mDir / "a" / "plain", "", 0644);
    WriteFile(mDir / "b" / "plain", "#!/bin/sh\n", 0755);
    WriteFile(mDir / "b" / "folder", "#!/bin/sh\n", 0755);
    setenv("PATH", (mDir / "a").string().append(":").append((mDir / "b").string()).c_str(), 1);

    PosixProcessSpawner spawner;
    // Root may read a file without its x bits, but it still is no program.
    EXPECT_EQ(spawner.FindExecutable("plain"), (mDir / "b" / "plain").string());
    EXPECT_EQ(spawner.FindExecutable("folder"), (mDir / "b" / "folder").string());
    EXPECT_EQ(spawner.FindExecutable("missing"), "");
}

TEST_F(PosixProcessSpawnerTest, StartsWithAnArgumentVectorAndReapsTheChild)
{
    std::string touch = PosixProcessSpawner().FindExecutable("touch");
    ASSERT_FALSE(touch.empty());
    // Shell syntax in an argument stays one literal file name.
    fs::path target = mDir / "a b; rm -rf x";

    PosixProcessSpawner spawner;
    ASSERT_TRUE(spawner.Spawn(touch, {"touch", target.string()}));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // ReapFinished returns a count that stays nonzero while the child is unreaped; polling stops
    // at zero or after 20 seconds, and the check below needs zero.
    while (spawner.ReapFinished() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(spawner.ReapFinished(), 0u);
    EXPECT_TRUE(fs::exists(target));
}

TEST_F(PosixProcessSpawnerTest, ReportsAProgramThatCannotStart)
{
    PosixProcessSpawner spawner;
    EXPECT_FALSE(spawner.Spawn((mDir / "no-such-program").string(), {"no-such-program"}));
    EXPECT_FALSE(spawner.Spawn("", {"x"}));
    EXPECT_FALSE(spawner.Spawn("/bin/true", {}));
    EXPECT_EQ(spawner.ReapFinished(), 0u);
}

} // namespace
} // namespace Vessin
