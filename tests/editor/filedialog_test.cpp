/*
 * Tests for the file dialog's folder listing and path building, run inside a fresh temporary
 * folder. SetUp makes that folder the working directory, so relative paths such as "resource" land
 * in it. TearDown returns to the earlier directory and then deletes the folder with everything in
 * it.
 */
#include "editor/filedialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace Vessin {
namespace {

namespace fs = std::filesystem;

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "vessin_dialog_XXXXXX").string();
        // mkdtemp writes the unique name into the buffer in place, which is why the pattern lives
        // in a mutable string.
        folder = mkdtemp(pattern.data());
        previous = fs::current_path();
        fs::current_path(folder);
    }
    void TearDown() override
    {
        fs::current_path(previous);
        fs::remove_all(folder);
    }

    fs::path folder;
    fs::path previous;
};

TEST_F(FileDialogTest, FoldersComeFirstThenFilesEachInNameOrder)
{
    fs::create_directories("resource/scene");
    fs::create_directories("resource/audio");
    // One byte apiece makes each file exist. The names are chosen so that name order differs from
    // creation order.
    std::ofstream("resource/b.scene").put('x');
    std::ofstream("resource/a.lua").put('x');
    using Entry = FileDialog::Entry;
    const std::vector<Entry> entries = FileDialog::ListFolder("resource");
    ASSERT_EQ(entries.size(), 4u);
    const std::vector<std::pair<std::string, bool>> expected = {
        {"audio", true}, {"scene", true}, {"a.lua", false}, {"b.scene", false}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, expected[i].first);
        EXPECT_EQ(entries[i].isFolder, expected[i].second);
    }
    // A folder that cannot be read gives an empty list.
    EXPECT_TRUE(FileDialog::ListFolder("no/such/folder").empty());
}

TEST_F(FileDialogTest, ChosenPaths)
{
    using Mode = FileDialog::Mode;
    const fs::path resource = fs::current_path() / "resource" / "scene";
    struct Case {
        fs::path folder;
        std::string name;
        Mode mode;
        std::string expected;
    };
    // Paths under the working directory come back relative to it. Save adds ".txt" to a name
    // without an extension while Open keeps the name as typed, and a folder outside stays
    // absolute.
    const Case cases[] = {
        {resource, "a.scene", Mode::Open, "resource/scene/a.scene"},
        {resource, "a.scene", Mode::Save, "resource/scene/a.scene"},
        {resource, "level", Mode::Save, "resource/scene/level.txt"},
        {resource, "level", Mode::Open, "resource/scene/level"},
        {"/elsewhere", "x.scene", Mode::Open, "/elsewhere/x.scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FileDialog::ChosenPath(c.folder, c.name, c.mode), c.expected);
    }
    // The folder is compared in canonical form because current_path reports a resolved path.
    EXPECT_EQ(fs::current_path(), fs::canonical(folder)) << "the dialog never moves the process";
}

} // namespace
} // namespace Vessin
