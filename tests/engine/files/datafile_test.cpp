#include "engine/files/datafile.h"

#include "engine/enginelog.h"
#include "engine/files/atomicfile.h"
#include "engine/files/gamefolder.h"
#include "engine/files/regularfile.h"
#include "objects/scenetestfolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace Vessin {
namespace {

class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDir = std::filesystem::temp_directory_path() /
               ("vessin_datafile_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(mDir);
        GameFolder::Open(mDir.string());
    }
    void TearDown() override
    {
        GameFolder::Open(".");
        std::filesystem::remove_all(mDir);
    }

    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = (mDir / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // A named pipe, a folder and a link to /dev/null in the test's folder, its game folder.
    struct NotRegularFiles {
        std::string fifo;
        std::filesystem::path folder;
        std::filesystem::path null;
    };
    NotRegularFiles MakeNotRegularFiles() const
    {
        NotRegularFiles made{(mDir / "pipe").string(), mDir / "folder", mDir / "null"};
        EXPECT_EQ(mkfifo(made.fifo.c_str(), 0600), 0) << made.fifo;
        std::filesystem::create_directories(made.folder);
        std::filesystem::create_symlink("/dev/null", made.null);
        return made;
    }

    std::filesystem::path mDir;
};

TEST_F(DataFileTest, OnlyRegularFilesAreReadAndNothingBlocks)
{
    const std::string fifo = (mDir / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path zero = mDir / "zero";
    std::filesystem::create_symlink("/dev/zero", zero);

    struct Case {
        std::string path;
        bool read;
        std::string contents;
    };
    const Case cases[] = {
        {Write("a.json", "{\"a\": 1}"), true, "{\"a\": 1}"},
        {Write("empty.json", ""), true, ""},
        {mDir.string(), false, ""},
        {fifo, false, ""},
        {zero.string(), false, ""},
        {(mDir / "missing.json").string(), false, ""},
    };
    for (const Case& c : cases) {
        std::string contents = "stale";
        std::string error;
        EXPECT_EQ(ReadDataFile(c.path, contents, error), c.read) << c.path;
        EXPECT_EQ(contents, c.contents) << c.path;
        EXPECT_EQ(error.empty(), c.read) << c.path << ": " << error;
    }
}

TEST_F(DataFileTest, JsonErrorsAreReturnedNotThrown)
{
    struct Case {
        std::string text;
        bool parsed;
    };
    const Case cases[] = {
        {"{\"z\": 1.5}", true},
        {"{\"z\": 1e309}", false},
        {"{\"z\": ", false},
        {"", false},
        {std::string(10000, '[') + std::string(10000, ']'), false},
        {"{\"a\": \"" + std::string(10000, '[') + "\"}", true},
        {std::string(200, '[') + std::string(200, ']'), true},
    };
    for (const Case& c : cases) {
        nlohmann::json value;
        std::string error;
        EXPECT_EQ(ParseJsonText(c.text, value, error), c.parsed) << c.text.substr(0, 40);
        EXPECT_EQ(error.empty(), c.parsed) << error;
    }
}

TEST_F(DataFileTest, ReadJsonFileReadsAndParses)
{
    nlohmann::json value;
    std::string error;
    ASSERT_TRUE(ReadJsonFile(Write("a.json", "{\"x\": [1, 2]}"), value, error)) << error;
    EXPECT_EQ(value["x"][1], 2);
    EXPECT_FALSE(ReadJsonFile(mDir.string(), value, error));
    EXPECT_EQ(error, "is a folder, not a file");
}

// The writers of the game folder's data files and saves open only regular files of the folder: a
// named pipe, a folder or a link leading out in a file's place is refused and left as it is, and
// nothing waits on it.
TEST_F(DataFileTest, WritersLeaveWhatIsNotARegularFileAlone)
{
    const NotRegularFiles made = MakeNotRegularFiles();

    struct Case {
        std::string path;
        const char* error;
    };
    const Case cases[] = {
        {made.fifo, "is not a regular file"},
        {made.folder.string(), "is a folder, not a file"},
        {made.null.string(), "outside the game folder"},
    };
    for (const Case& c : cases) {
        RegularFile file;
        std::string error;
        EXPECT_NE(file.Open(c.path, O_WRONLY | O_APPEND | O_CREAT, error),
                  RegularFile::Result::Opened)
            << c.path;
        EXPECT_EQ(error, c.error) << c.path;
        EXPECT_FALSE(WriteFileAtomically(c.path, "{}", error)) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
    EXPECT_EQ(std::filesystem::status(made.fifo).type(), std::filesystem::file_type::fifo);
    EXPECT_TRUE(std::filesystem::is_directory(made.folder));
    EXPECT_TRUE(std::filesystem::is_symlink(made.null));
}

// A log writes only a regular file beneath the game folder. Anything else in its place (a named
// pipe, a folder, a link leading out, to a device or to a user's file, its folder a link leading
// out) is reported once by its path, nothing waits on it and nothing outside changes; once a file
// stands there, the log writes again, and its folder is made when missing.
TEST_F(DataFileTest, LogsWriteOnlyRegularFilesOfTheGameFolder)
{
    const NotRegularFiles made = MakeNotRegularFiles();
    const std::filesystem::path outside = mDir.string() + "_outside";
    std::filesystem::create_directories(outside);
    std::ofstream(outside / "bashrc") << "untouched\n";
    std::filesystem::create_symlink(outside / "bashrc", mDir / "user.log");
    std::filesystem::create_symlink(outside, mDir / "temp");

    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {"pipe", "is not a regular file"},
        {"folder", "is a folder, not a file"},
        {"null", "outside the game folder"},
        {"user.log", "outside the game folder"},
        {"temp/script_errors.log", "outside the game folder"},
    };
    for (const Case& c : cases) {
        EngineLog log(c.path);
        testing::internal::CaptureStderr();
        log.AppendLine("one");
        log.WriteLine(L"two");
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "[Engine][Log] " + c.path + ": " + c.reason + "; its lines are not written.\n")
            << "reported once: " << c.path;
    }
    EXPECT_EQ(ReadWholeFile(outside / "bashrc"), "untouched\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside),
                            std::filesystem::directory_iterator()),
              1);
    std::filesystem::remove_all(outside);

    std::filesystem::remove(made.fifo);
    std::filesystem::remove(mDir / "temp");
    for (const char* path : {"pipe", "temp/script_errors.log"}) {
        EngineLog log(path);
        log.AppendLine("narrow");
        log.WriteLine(L"wide \u00e9");
        std::string contents;
        std::string error;
        EXPECT_TRUE(ReadDataFile(path, contents, error)) << path << ": " << error;
        EXPECT_EQ(contents, "narrow\nwide \xe9\n") << path;
    }
}

} // namespace
} // namespace Vessin
