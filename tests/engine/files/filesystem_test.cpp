/*
 * Tests how FileSystem builds a tree of DirectoryNode entries from a resource folder and answers
 * queries on it. The FileSystemTest fixture makes a temporary folder and opens it as the game
 * folder. Each test creates files under its resource subfolder, calls BuildTree through Build, and
 * inspects the root node, its sorted files and folders, and GetFilesWithExtension. Cases cover
 * name order, extensions, linked folders, the node limit, folder watches and their descriptor,
 * Init from the working directory, and the engine's own file system.
 */
#include "engine/enginefixture.h"

#include "engine/engine.h"
#include "engine/events/eventmanager.h"
#include "engine/events/filesystemevents.h"
#include "engine/files/datafile.h"
#include "engine/files/directorynode.h"
#include "engine/files/filepath.h"
#include "engine/files/filesystem.h"
#include "engine/files/gamefolder.h"
#include "platform/fakeplatform.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Vessin {
namespace {

namespace fs = std::filesystem;

// A temporary game folder, opened as the game folder; the working directory is never changed
// outside a test's own scope.
class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the XXXXXX in place, so afterwards pattern holds the name of the folder
        // it created.
        std::string pattern = (fs::temp_directory_path() / "vessin_fs_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mDir = pattern;
        mResource = mDir / "resource";
        GameFolder::Open(mDir.string());
    }
    void TearDown() override
    {
        // Shutdown runs first to release the tree and its watches; the game folder then returns to
        // the working directory before the temporary folder is deleted.
        fileSystem.Shutdown();
        GameFolder::Open(".");
        fs::remove_all(mDir);
    }

    void Touch(const std::string& relative)
    {
        // Writes a one-byte file under resource, making any missing parent folders, so a relative
        // path like "textures/sub/c.png" is enough.
        fs::path path = mResource / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }
    std::string Build(const fs::path& root)
    {
        ::testing::internal::CaptureStdout();
        // The captured stdout is returned; an empty string means the build reported nothing.
        fileSystem.BuildTree(root.string());
        return ::testing::internal::GetCapturedStdout();
    }
    static std::vector<std::string> ResourcePaths(const std::vector<DirectoryNode*>& nodes)
    {
        std::vector<std::string> paths;
        for (const DirectoryNode* node : nodes)
            paths.push_back(node->GetResourcePath());
        return paths;
    }
    static std::vector<std::string> Names(const std::vector<DirectoryNode*>& nodes)
    {
        std::vector<std::string> names;
        for (const DirectoryNode* node : nodes)
            names.push_back(node->name);
        return names;
    }

    fs::path mDir;
    fs::path mResource;
    FileSystem fileSystem;
};

TEST_F(FileSystemTest, FilesWithAnExtensionUnderTheRootOrADirectChild)
{
    for (const char* file : {"a.png", "textures/b.png", "textures/sub/c.png", "textures/D.PNG",
                             "scripts/x.lua", "textures.png"})
        Touch(file);
    EXPECT_EQ(Build(mResource), "");

    // The folder is looked up only as the root or a direct child of it, yet its search reaches
    // every file beneath it: "textures" finds sub/c.png while "sub" finds nothing.
    const struct {
        const char* extension;
        const char* folder;
        std::vector<std::string> found;
    } cases[] = {
        {".png",
         "resource",
         {"resource/a.png", "resource/textures.png", "resource/textures/b.png",
          "resource/textures/sub/c.png"}},
        {".png", "textures", {"resource/textures/b.png", "resource/textures/sub/c.png"}},
        {".png", "sub", {}},
        {".PNG", "resource", {"resource/textures/D.PNG"}},
        {".lua", "scripts", {"resource/scripts/x.lua"}},
        {".lua", "textures", {}},
        {".png", "missing", {}},
        {".png", "textures.png", {}},
        {"png", "resource", {}},
    };
    // Matching is case-sensitive and needs the dot, so ".png" skips D.PNG and "png" finds nothing.
    // A file named like a folder ("textures.png") gives no results. A folder's files come before
    // those of its subfolders.
    for (const auto& c : cases)
        EXPECT_EQ(ResourcePaths(fileSystem.GetFilesWithExtension(c.extension, c.folder)), c.found)
            << c.extension << " in " << c.folder;

    DirectoryNode* root = fileSystem.mRoot;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->isFile, 0);
    EXPECT_EQ(root->GetResourcePath(), "resource");
    // fullPath holds the path on disk, while GetResourcePath starts at the root's name.
    EXPECT_EQ(root->fullPath, mResource.string());
    DirectoryNode* textures = root->FindChild("textures");
    ASSERT_NE(textures, nullptr);
    EXPECT_EQ(textures->isFile, 0);
    EXPECT_EQ(textures->parent, root);
    EXPECT_EQ(textures->fullPath, (mResource / "textures").string());
    // FindChild matches names exactly and looks only at direct children.
    EXPECT_EQ(root->FindChild("Textures"), nullptr);
    EXPECT_EQ(root->FindChild("b.png"), nullptr);
    EXPECT_EQ(root->FindChild("textures.png")->isFile, 1);
}

TEST_F(FileSystemTest, EachFolderIsListedInNameOrder)
{
    for (const char* file : {"b.txt", "a.txt", "Z.txt", "C.txt", "A.txt", "_x.txt", "9.txt",
                             "10.txt", "zeta/f", "Alpha/f", "beta/f"})
        Touch(file);
    Build(mResource);
    // Names compare without regard to case, character by character: "10.txt" precedes "9.txt"
    // since '1' < '9', "_x.txt" precedes the letters, and "A.txt" lands before "a.txt".
    EXPECT_EQ(Names(fileSystem.mRoot->files),
              (std::vector<std::string>{"10.txt", "9.txt", "_x.txt", "A.txt", "a.txt", "b.txt",
                                        "C.txt", "Z.txt"}));
    // Files and folders are kept in separate lists, each sorted on its own.
    EXPECT_EQ(Names(fileSystem.mRoot->folders),
              (std::vector<std::string>{"Alpha", "beta", "zeta"}));
}

TEST_F(FileSystemTest, NamesAndExtensions)
{
    for (const char* file : {"README", "a.b.c", ".hidden", "plain.png", "dir.v2/f"})
        Touch(file);
    Build(mResource);
    const struct {
        const char* name;
        const char* extension;
        const char* withoutExtension;
    } cases[] = {
        {"README", "", "README"},       {"a.b.c", ".c", "a.b"},   {".hidden", ".hidden", ""},
        {"plain.png", ".png", "plain"}, {"dir.v2", "", "dir.v2"},
    };
    for (const auto& c : cases) {
        DirectoryNode* node = fileSystem.mRoot->FindChild(c.name);
        ASSERT_NE(node, nullptr) << c.name;
        EXPECT_EQ(node->GetExtension(), c.extension) << c.name;
        EXPECT_EQ(node->GetName(true), c.withoutExtension) << c.name;
        EXPECT_EQ(node->GetName(false), c.name) << c.name;
    }
}

TEST_F(FileSystemTest, ResourcePathIsRelativeToTheRootWhateverTheFolderAbove)
{
    // The folders above the root hold a space and the word "resource", yet the resource path still
    // begins at the root.
    fs::path game = mDir / "my resource games" / "resource-pack";
    fs::create_directories(game / "resource" / "scripts");
    std::ofstream(game / "resource" / "scripts" / "x.lua") << "x";
    Build(game / "resource");
    std::vector<DirectoryNode*> scripts = fileSystem.GetFilesWithExtension(".lua", "resource");
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0]->GetResourcePath(), "resource/scripts/x.lua");
    EXPECT_EQ(scripts[0]->parent->GetResourcePath(), "resource/scripts");
}

TEST_F(FileSystemTest, AMissingFolderListsNothingAndReportsItsWatch)
{
    fs::path missing = mDir / "resource";
    std::string out = Build(missing);
    ASSERT_NE(fileSystem.mRoot, nullptr);
    EXPECT_EQ(fileSystem.mRoot->isFile, 0);
    EXPECT_TRUE(fileSystem.mRoot->files.empty());
    EXPECT_TRUE(fileSystem.mRoot->folders.empty());
    // The root is still created for a missing folder, and each failed watch prints an error with
    // the folder's path: one for folders, two for files.
    EXPECT_EQ(out,
              "\n ERROR: FindFirstChangeNotification FOLDER failed.\n" + missing.string() + "\n" +
                  "\n ERROR: FindFirstChangeNotification FILE failed.\n" + missing.string() + "\n" +
                  "\n ERROR: FindFirstChangeNotification FILE failed.\n" + missing.string() + "\n");
    EXPECT_TRUE(fileSystem.GetFilesWithExtension(".png", "resource").empty());
}

TEST_F(FileSystemTest, LinkedFoldersLeadingOutOrAlreadyInTheTreeAreLeavesSoALoopEnds)
{
    Touch("sub/a.png");
    Touch("real.png");
    // loop points back at the root, sub/up at its parent, linked.png at a real file and broken at
    // nothing.
    fs::create_directory_symlink(mResource, mResource / "loop");
    fs::create_directory_symlink("..", mResource / "sub" / "up");
    fs::create_symlink(mResource / "real.png", mResource / "linked.png");
    fs::create_symlink(mResource / "gone", mResource / "broken");
    EXPECT_EQ(Build(mResource), "");

    // linked.png is listed as a file, while loop and sub/up add no second copy of real.png or
    // sub/a.png.
    EXPECT_EQ(ResourcePaths(fileSystem.GetFilesWithExtension(".png", "resource")),
              (std::vector<std::string>{"resource/linked.png", "resource/real.png",
                                        "resource/sub/a.png"}));
    DirectoryNode* loop = fileSystem.mRoot->FindChild("loop");
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->isFile, 0);
    EXPECT_TRUE(loop->folders.empty());
    EXPECT_TRUE(loop->files.empty());
    // The broken link is kept among the folders, not the files.
    EXPECT_EQ(Names(fileSystem.mRoot->folders),
              (std::vector<std::string>{"broken", "loop", "sub"}));

    // The root itself may be a link: a game can share its resources.
    fs::path linkedRoot = mDir / "linked-resource";
    fs::create_directory_symlink(mResource, linkedRoot);
    // Building from a link to the folder still yields the three png files.
    Build(linkedRoot);
    EXPECT_EQ(fileSystem.GetFilesWithExtension(".png", "resource").size(), 3u);
}

// A game may keep shared art beside resource/ and link it in: the tree follows a link that the
// gate follows, after the folders beneath the root, and lists each real folder once.
TEST_F(FileSystemTest, LinksStayingBeneathTheGameFolderAreFollowedEachFolderOnce)
{
    Touch("textures/t.png");
    const fs::path art = mDir / "art";
    // outside is a sibling of the game folder, so links to it lead out, while art lies inside the
    // game folder but beside resource.
    const fs::path outside = mDir.string() + "_outside";
    for (const fs::path& file : {art / "a.png", art / "inner" / "b.png", outside / "x.png"}) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    }
    fs::create_directory_symlink("textures", mResource / "alias"); // met before textures itself
    fs::create_directory_symlink("../art", mResource / "shared");
    fs::create_directory_symlink("../art", mResource / "twice");
    fs::create_directory_symlink("../../" + outside.filename().string(), mResource / "escape");
    fs::create_directory_symlink(".", art / "self");
    fs::create_directory_symlink("../resource", art / "back");

    for (const bool walkOnly : {false, true}) {
        // The same expectations hold with the gate's walk turned on for the build; it is turned
        // off at once so the reads below use the default.
        GameFolder::SetWalkOnly(walkOnly);
        EXPECT_EQ(Build(mResource), "");
        GameFolder::SetWalkOnly(false);
        const std::vector<DirectoryNode*> found =
            fileSystem.GetFilesWithExtension(".png", "resource");
        EXPECT_EQ(ResourcePaths(found),
                  (std::vector<std::string>{"resource/shared/a.png", "resource/shared/inner/b.png",
                                            "resource/textures/t.png"}))
            << "walk only: " << walkOnly;
        // alias leads to textures, escape leads out of the game folder, and twice leads to art,
        // already reached through shared, which comes first in name order; each stays an empty
        // leaf.
        for (const char* leaf : {"alias", "twice", "escape"}) {
            const DirectoryNode* link = fileSystem.mRoot->FindChild(leaf);
            ASSERT_NE(link, nullptr) << leaf;
            EXPECT_TRUE(link->files.empty() && link->folders.empty()) << leaf;
        }
        const DirectoryNode* shared = fileSystem.mRoot->FindChild("shared");
        EXPECT_GE(shared->watch, 0);
        // back and self lead to folders already in the tree, so they are listed under shared but
        // yield no files of their own.
        EXPECT_EQ(Names(shared->folders), (std::vector<std::string>{"back", "inner", "self"}));
        EXPECT_EQ(
            ResourcePaths(fileSystem.GetFilesWithExtension(".png", "shared")),
            (std::vector<std::string>{"resource/shared/a.png", "resource/shared/inner/b.png"}));
        // The resource managers open the path the tree gives, through the gate.
        for (const DirectoryNode* file : found) {
            std::string contents;
            std::string error;
            // Each listed fullPath must open through the game folder gate, even one reached
            // through shared.
            EXPECT_TRUE(ReadDataFile(file->fullPath, contents, error)) << file->fullPath << error;
        }
    }
    fs::remove_all(outside);
}

TEST_F(FileSystemTest, RunningOutOfNodesStopsAddingWithOneReport)
{
    fs::create_directories(mResource / "a");
    fs::create_directories(mResource / "b");
    // Fills a with exactly kMaxNodes files, named with four zero-padded digits so name order
    // matches the numbers.
    for (size_t i = 0; i < FileSystem::kMaxNodes; ++i) {
        char name[16];
        std::snprintf(name, sizeof(name), "a/%04zu.txt", i);
        Touch(name);
    }
    Touch("b/late.txt");
    // Building twice gives the same single report, so each build counts its nodes anew.
    for (int round = 0; round < 2; ++round) {
        ::testing::internal::CaptureStderr();
        Build(mResource);
        std::string errors = ::testing::internal::GetCapturedStderr();
        // With the root and a taking two nodes, 1498 files fit (0000 through 1497), and 1498.txt
        // is the first left out; the message gives the limit as 1500.
        EXPECT_EQ(errors,
                  "[File System] The resource folder holds more than 1500 files and folders; "
                  "the rest are left out, from " +
                      (mResource / "a" / "1498.txt").string() + " on.\n");
        // The root and the folder a take two nodes.
        std::vector<DirectoryNode*> texts = fileSystem.GetFilesWithExtension(".txt", "resource");
        ASSERT_EQ(texts.size(), FileSystem::kMaxNodes - 2);
        EXPECT_EQ(texts.back()->name, "1497.txt");
        // b comes after a in name order, so it is never reached once the limit is hit.
        EXPECT_EQ(fileSystem.mRoot->FindChild("b"), nullptr);
    }
    fileSystem.Shutdown();
    EXPECT_EQ(fileSystem.mRoot, nullptr);
    // After Shutdown clears the root and a is removed, a rebuild fits within the limit, prints
    // nothing and finds b.
    fs::remove_all(mResource / "a");
    ::testing::internal::CaptureStderr();
    Build(mResource);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ResourcePaths(fileSystem.GetFilesWithExtension(".txt", "b")),
              std::vector<std::string>{"resource/b/late.txt"});
}

size_t OpenDescriptors()
{
    size_t count = 0;
    // Counts this process's open descriptors by listing /proc/self/fd; the iterator's own
    // descriptor is counted alike in every call.
    for (auto it = fs::directory_iterator("/proc/self/fd"); it != fs::directory_iterator(); ++it)
        ++count;
    return count;
}

TEST_F(FileSystemTest, FoldersAreWatchedAndTheDescriptorClosedAtShutdown)
{
    Touch("textures/a.png");
    Touch("scripts/b.lua");
    size_t before = OpenDescriptors();
    Build(mResource);
    EXPECT_GE(fileSystem.mRoot->watch, 0);
    for (const DirectoryNode* folder : fileSystem.mRoot->folders)
        EXPECT_GE(folder->watch, 0) << folder->name;
    for (const DirectoryNode* file : fileSystem.mRoot->FindChild("textures")->files)
        EXPECT_EQ(file->watch, -1);
    // The whole tree adds a single descriptor however many folders are watched, and Shutdown
    // closes it.
    EXPECT_EQ(OpenDescriptors(), before + 1);
    fileSystem.Shutdown();
    EXPECT_EQ(OpenDescriptors(), before);
}

// Changes the working directory for one scope and puts it back.
class WorkingDirectory {
public:
    // The game folder is reopened after each change of directory so the gate follows the new
    // working directory; the destructor restores both.
    explicit WorkingDirectory(const fs::path& path) : mSaved(fs::current_path())
    {
        fs::current_path(path);
        GameFolder::Open(".");
    }
    ~WorkingDirectory()
    {
        fs::current_path(mSaved);
        GameFolder::Open(".");
    }

private:
    fs::path mSaved;
};

TEST_F(FileSystemTest, InitScansResourceUnderTheWorkingDirectory)
{
    Touch("scene/logo.scene");
    {
        WorkingDirectory cwd(mDir);
        ::testing::internal::CaptureStdout();
        // Init builds the tree from resource under the working directory and prints that path.
        fileSystem.Init();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "[File System] The current working directory is: " + fs::current_path().string() +
                      "/resource\n");
    }
    // Queries still work after the working directory has been restored.
    EXPECT_EQ(ResourcePaths(fileSystem.GetFilesWithExtension(".scene", "scene")),
              std::vector<std::string>{"resource/scene/logo.scene"});
    fileSystem.Shutdown();
    EXPECT_EQ(fileSystem.mRoot, nullptr);
}

TEST_F(FileSystemTest, AnUnreadableWorkingDirectoryEndsTheStart)
{
    FakePlatform platform;
    Engine engine(platform, {});
    // The global points at a local engine so the failed start can be checked on it, and it is
    // cleared before that engine goes out of scope.
    gEngine = &engine;
    fs::path doomed = mDir / "doomed";
    fs::create_directory(doomed);
    {
        WorkingDirectory cwd(doomed);
        // Removing the folder while it is the working directory leaves the current path
        // unreadable, which Init reports on stderr.
        fs::remove(doomed);
        ::testing::internal::CaptureStderr();
        fileSystem.Init();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "[File System] Unable to get directory.\n");
    }
    gEngine = nullptr;
    EXPECT_TRUE(engine.StartFailed());
    EXPECT_EQ(fileSystem.mRoot, nullptr);
}

using FileSystemInEngineTest = EngineFixture;

TEST_F(FileSystemInEngineTest, BuildsTheTreeAndSubscribesToDroppedFiles)
{
    // The fixture's engine has built its tree at resource under the working directory and
    // subscribed exactly one handler for dropped files.
    ASSERT_NE(engine->mFileSystem->mRoot, nullptr);
    EXPECT_EQ(engine->mFileSystem->mRoot->fullPath, (fs::current_path() / "resource").string());
    EXPECT_EQ(
        engine->mEventManager->mSubscribers.Count(typeid(FileSystemEvents::DragFileExternEvent)),
        1u);
    // Dispatching a drop of one path only needs to return; nothing is checked afterwards.
    engine->mEventManager->Dispatch(FileSystemEvents::DragFileExternEvent({"/tmp/a.png"}, 1));
}

// Written paths get '/' for '\\'; a listed name holding backslashes is read as listed, so it
// cannot reach the file those backslashes would spell.
TEST_F(FileSystemTest, OnlyWrittenPathsHaveTheirSeparatorsRewritten)
{
    // NativePath turns each backslash into '/' and leaves other paths as they are.
    EXPECT_EQ(NativePath("resource\\scene\\a.scene"), "resource/scene/a.scene");
    EXPECT_EQ(NativePath("resource/scene/a.scene"), "resource/scene/a.scene");

    fs::create_directories(mResource / "scene");
    std::ofstream(mResource / "scene" / "a.scene") << "{}";
    // Here "scene\a.scene" is one plain file name beside the scene folder, holding different
    // contents.
    std::ofstream(mResource / "scene\\a.scene") << "[]";
    std::string text;
    std::string error;
    // Once converted, a written path with backslashes reaches scene/a.scene and reads "{}".
    ASSERT_TRUE(ReadDataFile(NativePath(mResource.string() + "\\scene\\a.scene"), text, error))
        << error;
    EXPECT_EQ(text, "{}");

    Build(mResource);
    const std::vector<DirectoryNode*> listed =
        fileSystem.GetFilesWithExtension(".scene", "resource");
    // Both scene/a.scene and the backslash-named file are listed.
    ASSERT_EQ(listed.size(), 2u);
    for (const DirectoryNode* node : listed) {
        ASSERT_TRUE(ReadDataFile(node->fullPath, text, error)) << node->fullPath << " : " << error;
        // Each listed node reads its own file, so the backslash-named one gives "[]" and not the
        // contents of scene/a.scene.
        EXPECT_EQ(text, node->GetName(false).find('\\') == std::string::npos ? "{}" : "[]")
            << node->fullPath;
    }
}

} // namespace
} // namespace Vessin
