#include "engine/files/datafile.h"

#include "engine/enginelog.h"
#include "engine/files/atomicfile.h"
#include "engine/files/gamefolder.h"
#include "engine/files/readstop.h"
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
        EXPECT_EQ(static_cast<bool>(ParseJsonText(c.text, value, error)), c.parsed)
            << c.text.substr(0, 40);
        EXPECT_EQ(error.empty(), c.parsed) << error;
    }
}

// Text as many times over as it takes to reach the size, between an opening and a closing.
std::string Repeated(const std::string& open, const std::string& item, std::size_t bytes,
                     const std::string& close)
{
    std::string text = open;
    text.reserve(bytes + close.size());
    while (text.size() < bytes)
        text += item;
    return text + close;
}

struct TreeCase {
    const char* name;
    std::string (*text)();
    bool read;
};

void PrintTo(const TreeCase& c, std::ostream* out)
{
    *out << c.name;
}

constexpr std::size_t kMiB = std::size_t(1) << 20;

const TreeCase kTreeCases[] = {
    {"SmallNumbers", [] { return Repeated("[0", ",0", 8 * kMiB, "]"); }, false},
    {"EmptyArrays", [] { return Repeated("[[]", ",[]", 8 * kMiB, "]"); }, false},
    {"ShortKeys",
     [] {
         std::string keys = "{";
         for (int i = 0; keys.size() < 20 * kMiB; ++i)
             keys += "\"k" + std::to_string(i) + "\":0,";
         keys.back() = '}';
         return keys;
     },
     false},
    {"OneLongString", [] { return "[\"" + std::string(48 * kMiB, 'x') + "\"]"; }, false},
    {"AMillionNumbers", [] { return Repeated("[0", ",0", 2 * kMiB, "]"); }, true},
    {"ALongStringWithinTheLimit", [] { return "[\"" + std::string(16 * kMiB, 'x') + "\"]"; }, true},
};

class JsonTreeLimitTest : public ::testing::TestWithParam<TreeCase> {};

// The shapes that cost the most memory once read, each refused part way as its tree passes the
// limit (so the whole file is never built), and the value left empty; the same shapes within it
// are read. One row per test: each builds a tree near the limit.
TEST_P(JsonTreeLimitTest, ADocumentWhoseTreeWouldPassTheLimitIsRefusedPartWay)
{
    const TreeCase& c = GetParam();
    nlohmann::json value = "stale";
    std::string error;
    const JsonReadResult result = ParseJsonText(c.text(), value, error);
    EXPECT_EQ(static_cast<bool>(result), c.read) << error;
    if (c.read)
        return;
    EXPECT_EQ(result.failure, JsonReadResult::Failure::TooLarge);
    EXPECT_EQ(error, "would take more than 128 MiB of memory once read");
    EXPECT_TRUE(value.is_null());
}

INSTANTIATE_TEST_SUITE_P(Shapes, JsonTreeLimitTest, ::testing::ValuesIn(kTreeCases),
                         [](const ::testing::TestParamInfo<TreeCase>& info) {
                             return std::string(info.param.name);
                         });

// A quit stops a read at its next part, with the quit named; without one the same file is read.
TEST_F(DataFileTest, AQuitStopsAReadAtItsNextPart)
{
    const std::string path = Write("a.json", Repeated("[0", ",0", std::size_t(1) << 20, "]"));
    nlohmann::json value;
    std::string error;
    ReadStop::Install([] { return std::string("SIGTERM"); }, 0.0);
    const JsonReadResult stopped = ReadJsonFile(path, value, error);
    ReadStop::Install(nullptr);
    EXPECT_EQ(stopped.failure, JsonReadResult::Failure::Stopped);
    EXPECT_EQ(error, "the engine is quitting (SIGTERM); the read was stopped");
    EXPECT_TRUE(value.is_null());
    error.clear();
    EXPECT_TRUE(ReadJsonFile(path, value, error)) << error;
    EXPECT_EQ(value.size(), std::size_t(1) << 19);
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
