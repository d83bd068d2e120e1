/*
 * Tests for TextureAtlasManager. Atlas files are written into a SceneTestFolder, a FileSystem tree
 * is built over its resource folder, and atlases are loaded through the tree's nodes. Loaded
 * sequences are compared as a map from name to (u, v, w, h) frames, together with the exact
 * reports printed for skipped records and duplicate names. Rename and delete handlers are called
 * directly on the manager's map of atlas names.
 */
#include "tests/objects/scenetestfolder.h"

#include "engine/events/filesystemevents.h"
#include "engine/files/filesystem.h"
#include "graphics/textureatlasmanager.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace Vessin {
namespace {

using Frames = std::vector<std::array<float, 4>>;

// Every sequence of an atlas as name -> frames (u, v, w, h); each must run at 24 frames a second.
std::map<std::string, Frames> Sequences(const SequenceMap& sequences)
{
    // A std::map keeps names sorted, so the comparison does not depend on the order of sequences.
    std::map<std::string, Frames> result;
    for (const auto& [name, sequence] : sequences) {
        EXPECT_EQ(sequence.fps, 24.0f) << name;
        for (const AnimationFrame& frame : sequence.frames)
            result[name].push_back({frame.u, frame.v, frame.w, frame.h});
    }
    return result;
}

// A resource folder with the given files, scanned into a tree.
class TextureAtlasTest : public ::testing::Test {
protected:
    // This runs after the files are written and before any Node lookup.
    void Scan() { files.BuildTree((folder.Path() / "resource").string()); }
    DirectoryNode* Node(const std::string& folderName, const std::string& name)
    {
        // FindChild results are not checked, so the folder and the file must both exist.
        return files.mRoot->FindChild(folderName)->FindChild(name);
    }

    SceneTestFolder folder;
    FileSystem files;
    TextureAtlasManager atlases;
};

TEST_F(TextureAtlasTest, RecordsFormSequencesByFrameNameAndBadRecordsAreSkipped)
{
    // Jump.PNG has no "v" and a trailing comma, "wide" is not a number, and neither shadow.bmp nor
    // ".png" yields a PNG stem.
    folder.Write("resource/atlas/hero.atlas", R"({"frames": [
{ "Filename": "walk1.png", "Width": 32, "Height": 32, "u": 0, "v": 0
},
{ "Filename": "walk2.png", "Width": 32, "Height": 32, "u": 32, "v": 0
},
{ "Filename": "walk10.png", "Width": 16, "Height": 8, "u": 64, "v": 4
},
{ "Filename": "Run_A.png", "Width": 8, "Height": 8, "u": 1, "v": 2
},
{ "Filename": "Jump.PNG", "Width": 8, "Height": 9, "u": 3,
},
{ "Filename": "bad.png", "Width": wide, "Height": 8, "u": 1, "v": 2
},
{ "Filename": "shadow.bmp", "Width": 8, "Height": 8, "u": 1, "v": 2
},
{ "Filename": ".png", "Width": 8, "Height": 8, "u": 1, "v": 2
}
]
}
)");
    Scan();
    ::testing::internal::CaptureStdout();
    atlases.LoadAtlas(Node("atlas", "hero.atlas"));
    const std::string printed = ::testing::internal::GetCapturedStdout();

    // Only the last digit is a frame number: walk1 and walk2 form "walk", while walk10 forms
    // "walk1". Jump takes v = 0.
    const std::map<std::string, Frames> expected = {
        {"walk", {{0, 0, 32, 32}, {32, 0, 32, 32}}},
        {"walk1", {{64, 4, 16, 8}}},
        {"Run_A", {{1, 2, 8, 8}}},
        {"Jump", {{3, 0, 8, 9}}},
        // The list's closing bracket before the last '}' is a record without markers.
        {"", {{0, 0, 0, 0}}},
    };
    // at throws if no atlas was stored under the file name.
    EXPECT_EQ(Sequences(atlases.mAtlases.at("hero.atlas")), expected);
    const std::string in = " record skipped in " + Node("atlas", "hero.atlas")->fullPath + "\n";
    const std::string noPng = "[Texture Atlas][ERROR] A file name without \".png\" or without a "
                              "stem;" +
                              in;
    // The reports come in file order: the number error from bad.png, then the stem errors from
    // shadow.bmp and ".png".
    EXPECT_EQ(printed, "[Texture Atlas][ERROR] Not a number : wide ;" + in + noPng + noPng);
}

TEST_F(TextureAtlasTest, SecondFileOfTheSameNameIsReportedAndSkipped)
{
    // Each file is a single record without a frame list.
    folder.Write("resource/a/hero.atlas", "{ \"Filename\": \"a1.png\", \"Width\": 1, }\n");
    folder.Write("resource/b/hero.atlas", "{ \"Filename\": \"b1.png\", \"Width\": 2, }\n");
    // A folder whose name ends in .atlas.
    std::filesystem::create_directories(folder.Path() / "resource/c/folder.atlas");
    Scan();
    atlases.LoadAtlas(Node("a", "hero.atlas"));
    ::testing::internal::CaptureStderr();
    atlases.LoadAtlas(Node("b", "hero.atlas"));
    const std::string report = "File:\ntextureatlasmanager\nLine Number:\n45\nMessage:\n"
                               "There are two atlas files with the same name.\n";
    // The report is a prefix of stderr, checked by rfind at position 0.
    EXPECT_EQ(::testing::internal::GetCapturedStderr().rfind(report, 0), 0u);
    // The first file's record stays: a1.png gives sequence "a", with width 1 and no height, so 0.
    EXPECT_EQ(Sequences(atlases.mAtlases.at("hero.atlas")),
              (std::map<std::string, Frames>{{"a", {{0, 0, 1, 0}}}}));

    ::testing::internal::CaptureStdout();
    atlases.LoadAtlas(Node("c", "folder.atlas"));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    // Loading a folder prints nothing and stores an empty atlas.
    EXPECT_TRUE(atlases.mAtlases.at("folder.atlas").empty()) << "unreadable: no sequences";
}

TEST_F(TextureAtlasTest, FileEventsRenameAndRemoveAtlases)
{
    // operator[] creates an empty atlas under this name.
    atlases.mAtlases["hero.atlas"];
    struct Case {
        std::string oldName;
        std::string newName;
        std::string printed;
    };
    // A rename of a name that no longer exists is reported, and names without .atlas are ignored
    // without output.
    const Case renames[] = {
        {"hero.atlas", "ally.atlas", ""},
        {"hero.atlas", "other.atlas", "Cannot find Atlas file to rename\n"},
        {"ally.png", "hero.png", ""},
    };
    for (const Case& test : renames) {
        ::testing::internal::CaptureStdout();
        atlases.OnFileRename(FileSystemEvents::FileRenameEvent(test.oldName, test.newName));
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), test.printed) << test.oldName;
    }
    EXPECT_EQ(atlases.mAtlases.count("ally.atlas"), 1u);
    ::testing::internal::CaptureStdout();
    atlases.OnFileDelete(FileSystemEvents::FileDeleteEvent("ally.atlas"));
    // The second delete of the same name prints the only report, and the .txt name is ignored.
    atlases.OnFileDelete(FileSystemEvents::FileDeleteEvent("ally.atlas"));
    atlases.OnFileDelete(FileSystemEvents::FileDeleteEvent("ally.txt"));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Cannot find Atlas file to remove\n");
    EXPECT_TRUE(atlases.mAtlases.empty());
}

} // namespace
} // namespace Vessin
