#include "engine/files/datafile.h"

#include "engine/enginelog.h"
#include "engine/files/atomicfile.h"
#include "engine/files/regularfile.h"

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
    }
    void TearDown() override { std::filesystem::remove_all(mDir); }

    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = (mDir / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // A named pipe, a folder and a link to /dev/null in the test's folder.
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

// The writers of the game folder's data files and saves open only regular files: a named pipe, a
// folder or a device in a file's place is refused and left as it is, and nothing waits on it.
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
        {made.null.string(), "is not a regular file"},
    };
    for (const Case& c : cases) {
        RegularFile file;
        std::string error;
        EXPECT_EQ(file.Open(c.path, RegularFile::Mode::Append, error),
                  RegularFile::Result::NotRegular)
            << c.path;
        EXPECT_EQ(error, c.error) << c.path;
        EXPECT_FALSE(WriteFileAtomically(c.path, "{}", error)) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
    EXPECT_EQ(std::filesystem::status(made.fifo).type(), std::filesystem::file_type::fifo);
    EXPECT_TRUE(std::filesystem::is_directory(made.folder));
}

// A log writes to whatever opens: a file, /dev/null, a named pipe with a reader. One that cannot
// be opened (a named pipe without a reader, a folder) is reported once by its path, and nothing
// waits on it; once a file stands there, the log writes again.
TEST_F(DataFileTest, LogsWriteToWhateverOpensAndNeverWait)
{
    const NotRegularFiles made = MakeNotRegularFiles();

    struct Case {
        std::string path;
        std::string report;
    };
    const Case cases[] = {
        {made.fifo, "[Engine][Log] " + made.fifo +
                        " is a named pipe without a reader; its lines are not written.\n"},
        {made.folder.string(), "[Engine][Log] " + made.folder.string() +
                                   " is a folder, not a file; its lines are not written.\n"},
        {made.null.string(), ""},
    };
    for (const Case& c : cases) {
        EngineLog log(c.path);
        testing::internal::CaptureStderr();
        log.AppendLine("one");
        log.WriteLine(L"two");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report) << "reported once: " << c.path;
    }

    const int reader = open(made.fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EngineLog piped(made.fifo);
    piped.AppendLine("narrow");
    piped.WriteLine(L"wide \u00e9");
    char received[64] = {};
    EXPECT_EQ(read(reader, received, sizeof received), 14);
    EXPECT_STREQ(received, "narrow\nwide \xe9\n");
    close(reader);

    std::filesystem::remove(made.fifo);
    EngineLog log(made.fifo);
    log.AppendLine("narrow");
    std::string contents;
    std::string error;
    EXPECT_TRUE(ReadDataFile(made.fifo, contents, error)) << error;
    EXPECT_EQ(contents, "narrow\n");
}

} // namespace
} // namespace Vessin
