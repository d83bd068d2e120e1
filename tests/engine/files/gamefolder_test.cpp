// The gate every file of a game is opened through, by the kernel's openat2 and by the walk that
// stands in for it: nothing outside the game folder is read, created or changed, however the
// name or the folder leads out, and everything inside opens.
#include "engine/files/atomicfile.h"
#include "engine/files/gamefolder.h"
#include "engine/files/regularfile.h"
#include "objects/scenetestfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Vessin {
namespace {

namespace fs = std::filesystem;

enum class Resolver { Kernel, Walk };

// A root holding "outside" and "game", with the game folder opened through a link to it, as a
// game reached through a link is.
class GameFolderTest : public ::testing::TestWithParam<Resolver> {
protected:
    GameFolderTest()
    {
        mRoot.Write("outside/secret.txt", "secret");
        mRoot.Write("outside/folder/secret.txt", "secret");
        mRoot.Write("game/inside.txt", "inside");
        mRoot.Write("game/sub/deeper/inside.txt", "deeper");
        fs::create_symlink(mRoot.Path() / "game", mRoot.Path() / "gamelink");
        const fs::path game = mRoot.Path() / "game";
        fs::create_symlink(mRoot.Path() / "outside/secret.txt", game / "outfile.txt");
        fs::create_symlink("../outside/secret.txt", game / "upfile.txt");
        fs::create_symlink(mRoot.Path() / "outside", game / "outdir");
        fs::create_symlink("../outside", game / "updir");
        fs::create_symlink("../outside/new.txt", game / "dangling.txt");
        fs::create_symlink("/proc/self/cwd", game / "proc");
        fs::create_symlink("inside.txt", game / "inlink.txt");
        fs::create_symlink("sub/deeper", game / "indir");
        fs::create_symlink("../../inside.txt", game / "sub/deeper/uplink.txt");
        fs::create_symlink("/dev/zero", game / "zero");
        fs::create_directories(game / "temp");
        mkfifo((game / "pipe").c_str(), 0600);
        EXPECT_TRUE(GameFolder::Open((mRoot.Path() / "gamelink").string()));
        GameFolder::SetWalkOnly(GetParam() == Resolver::Walk);
    }
    ~GameFolderTest() override
    {
        GameFolder::SetWalkOnly(false);
        GameFolder::Open(".");
    }

    fs::path Game() const { return mRoot.Path() / "game"; }
    fs::path Outside() const { return mRoot.Path() / "outside"; }

    // Every file below "outside", with its contents.
    std::vector<std::pair<std::string, std::string>> OutsideFiles() const
    {
        std::vector<std::pair<std::string, std::string>> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Outside()))
            files.emplace_back(entry.path().string(), entry.is_regular_file()
                                                          ? ReadWholeFile(entry.path())
                                                          : std::string());
        std::sort(files.begin(), files.end());
        return files;
    }

    SceneTestFolder mRoot;
};

// Every way out, through every opener of the gate: refused as outside the game folder, and
// nothing outside is read, created or changed.
TEST_P(GameFolderTest, EveryWayOutIsRefused)
{
    const auto before = OutsideFiles();
    const std::string kWaysOut[] = {
        (Outside() / "secret.txt").string(),
        "/etc/passwd",
        "../outside/secret.txt",
        "sub/../../outside/secret.txt",
        "sub/deeper/../../../outside/new.txt",
        "outfile.txt",
        "upfile.txt",
        "outdir/secret.txt",
        "updir/folder/secret.txt",
        "updir/new.txt",
        "dangling.txt",
        "proc/../outside/secret.txt",
        "proc/self/mem",
        "/proc/self/cwd/inside.txt",
        "zero",
    };
    const int kFlags[] = {O_RDONLY, O_RDWR, O_WRONLY | O_CREAT | O_TRUNC,
                          O_WRONLY | O_CREAT | O_APPEND, O_WRONLY | O_CREAT | O_EXCL};
    for (const std::string& path : kWaysOut) {
        for (const int flags : kFlags) {
            RegularFile file;
            std::string error;
            EXPECT_EQ(file.Open(path, flags, error), RegularFile::Result::Outside)
                << path << " flags " << flags << ": " << error;
            EXPECT_EQ(error, "outside the game folder") << path;
        }
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(path, "written", error)) << path;
        EXPECT_EQ(error, "outside the game folder") << path;
        GameFolder::MakeFolders(path + "/made");
    }
    EXPECT_EQ(OutsideFiles(), before);
    EXPECT_FALSE(fs::exists(Outside() / "new.txt/made"));
}

// Inside the folder every opener works: subfolders, ".." that stays inside, links that stay
// inside, the folder's own real path; what is not a regular file is refused at once.
TEST_P(GameFolderTest, EverythingInsideOpens)
{
    struct Case {
        const char* path;
        RegularFile::Result result;
        const char* contents; // or the error
    };
    const Case cases[] = {
        {"inside.txt", RegularFile::Result::Opened, "inside"},
        {"./sub/../inside.txt", RegularFile::Result::Opened, "inside"},
        {"sub/deeper/inside.txt", RegularFile::Result::Opened, "deeper"},
        {"inlink.txt", RegularFile::Result::Opened, "inside"},
        {"indir/inside.txt", RegularFile::Result::Opened, "deeper"},
        {"indir/uplink.txt", RegularFile::Result::Opened, "inside"},
        {"sub\\deeper\\inside.txt", RegularFile::Result::Failed, "No such file or directory"},
        {"pipe", RegularFile::Result::NotRegular, "is not a regular file"},
        {"sub", RegularFile::Result::NotRegular, "is a folder, not a file"},
        {"sub/..", RegularFile::Result::NotRegular, "is a folder, not a file"},
        {"", RegularFile::Result::Failed, "No such file or directory"},
    };
    for (const Case& c : cases) {
        RegularFile file;
        std::string error;
        ASSERT_EQ(file.Open(c.path, O_RDONLY, error), c.result) << c.path << ": " << error;
        if (c.result != RegularFile::Result::Opened) {
            EXPECT_EQ(error, c.contents) << c.path;
            continue;
        }
        char read[16] = {};
        EXPECT_GT(::read(file.Descriptor(), read, sizeof read - 1), 0) << c.path;
        EXPECT_STREQ(read, c.contents) << c.path;
    }
    RegularFile real;
    std::string error;
    EXPECT_EQ(
        real.Open((fs::canonical(Game()) / "sub/deeper/inside.txt").string(), O_RDONLY, error),
        RegularFile::Result::Opened)
        << error;

    // Writers create and replace inside, through links and ".." that stay inside.
    for (const char* path : {"sub/../written.txt", "indir/written.txt", "inlink.txt"}) {
        ASSERT_TRUE(WriteFileAtomically(path, path, error)) << path << ": " << error;
        EXPECT_EQ(ReadWholeFile(Game() / path), path);
    }
    EXPECT_FALSE(fs::is_symlink(Game() / "inlink.txt")) << "the link is replaced, not followed";
    EXPECT_EQ(ReadWholeFile(Game() / "inside.txt"), "inside");
    EXPECT_FALSE(WriteFileAtomically("pipe", "x", error));
    EXPECT_EQ(error, "is not a regular file");
    EXPECT_EQ(GameFolder::MakeFolders("made/deeper"), "");
    EXPECT_TRUE(fs::is_directory(Game() / "made/deeper"));
    GameFolder::MakeFolders("temp");
    EXPECT_TRUE(fs::is_directory(Game() / "temp"));
    // What stands where a folder should is named; a link leading out is not.
    EXPECT_EQ(GameFolder::MakeFolders("outdir/deeper"), "");
    EXPECT_FALSE(fs::exists(Outside() / "deeper"));
    EXPECT_EQ(GameFolder::MakeFolders("inside.txt/deeper"), "inside.txt");
    EXPECT_EQ(GameFolder::MakeFolders("made/../pipe/deeper"), "made/../pipe");
}

// Exclusive creation makes a new file or fails without touching the one there.
TEST_P(GameFolderTest, ExclusiveCreationLeavesAnExistingFileAlone)
{
    RegularFile file;
    std::string error;
    ASSERT_EQ(file.Open("new.txt", O_WRONLY | O_CREAT | O_EXCL, error), RegularFile::Result::Opened)
        << error;
    file.Close();
    EXPECT_EQ(file.Open("inside.txt", O_WRONLY | O_CREAT | O_EXCL, error),
              RegularFile::Result::Failed);
    EXPECT_EQ(file.SystemError(), EEXIST);
    EXPECT_EQ(file.Open("inlink.txt", O_WRONLY | O_CREAT | O_EXCL, error),
              RegularFile::Result::Failed);
    EXPECT_EQ(ReadWholeFile(Game() / "inside.txt"), "inside");
}

// A second process swaps a folder of the game for a link leading out and back, as fast as it
// can, while the gate opens a file in it 100,000 times: every open is the file inside or refused,
// and nothing is created outside. VESSIN_RACE_SECONDS=n runs it for n seconds at least.
TEST_P(GameFolderTest, ASwapDuringTheOpensNeverLeadsOut)
{
    mRoot.Write("game/swap/x.txt", "inside");
    mRoot.Write("outside/x.txt", "outside");
    fs::create_symlink(Outside(), Game() / "swapped");
    const std::string swap = (Game() / "swap").string();
    const std::string swapped = (Game() / "swapped").string();
    const pid_t swapper = fork();
    ASSERT_GE(swapper, 0);
    if (swapper == 0) {
        for (;;)
            renameat2(AT_FDCWD, swap.c_str(), AT_FDCWD, swapped.c_str(), RENAME_EXCHANGE);
    }
    const char* seconds = std::getenv("VESSIN_RACE_SECONDS");
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::seconds(seconds ? std::atoi(seconds) : 0);
    int inside = 0;
    int refused = 0;
    int opens = 0;
    bool ledOut = false;
    while (!ledOut && (opens < 100000 || std::chrono::steady_clock::now() < end)) {
        ++opens;
        RegularFile file;
        std::string error;
        const int flags = opens % 2 ? O_RDONLY : O_WRONLY | O_CREAT;
        const RegularFile::Result result =
            file.Open(opens % 2 ? "swap/x.txt" : "swap/created.txt", flags, error);
        if (result != RegularFile::Result::Opened) {
            ++refused;
            continue;
        }
        struct stat info {};
        fstat(file.Descriptor(), &info);
        char read[16] = {};
        if (opens % 2)
            pread(file.Descriptor(), read, sizeof read - 1, 0);
        ledOut =
            (opens % 2 && std::string(read) != "inside") || fs::exists(Outside() / "created.txt");
        ++inside;
    }
    kill(swapper, SIGKILL);
    waitpid(swapper, nullptr, 0);
    EXPECT_FALSE(ledOut) << "after " << opens << " opens, " << refused << " refused";
    EXPECT_FALSE(fs::exists(Outside() / "created.txt"));
    EXPECT_EQ(ReadWholeFile(Outside() / "x.txt"), "outside");
    EXPECT_GT(inside, 0);
}

INSTANTIATE_TEST_SUITE_P(GameFolder, GameFolderTest,
                         ::testing::Values(Resolver::Kernel, Resolver::Walk),
                         [](const ::testing::TestParamInfo<Resolver>& info) {
                             return std::string(info.param == Resolver::Kernel ? "Kernel" : "Walk");
                         });

} // namespace
} // namespace Vessin
