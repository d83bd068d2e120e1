/*
 * Keeps the resource folder as a tree of nodes placed in a fixed pool of kMaxNodes chunks, with a
 * directory watcher open while a tree exists. BuildTree tears down any old tree, opens the watcher
 * and builds the root, whose constructor lists the whole subtree. It then follows the links the
 * nodes handed to FollowLater and drops the set of visited folder identities. DestroyTree releases
 * the tree and closes the watcher; it runs from Shutdown and from the destructor alike.
 */
#include "engine/files/filesystem.h"

#include "engine/engine.h"
#include "engine/events/eventmanager.h"
#include "engine/events/filesystemevents.h"
#include "engine/profilescope.h"

#include <filesystem>
#include <iostream>
#include <new>
#include <system_error>

namespace Vessin {

FileSystem::FileSystem() : mNodePool(kNodePoolBytes, sizeof(DirectoryNode)) {}

FileSystem::~FileSystem()
{
    DestroyTree();
}

void FileSystem::Init()
{
    std::error_code error;
    std::filesystem::path cwd = std::filesystem::current_path(error);
    // Without a working directory, nothing is built and no event is subscribed. When there is an
    // engine, it is told that start failed.
    if (error) {
        const char* message = "[File System] Unable to get directory.";
        if (gEngine)
            gEngine->FailStart(message);
        else
            std::cerr << message << std::endl;
        return;
    }
    BuildTree((cwd / "resource").string());
    std::cout << "[File System] The current working directory is: "
              << (mRoot ? mRoot->fullPath : (cwd / "resource").string()) << std::endl;
    if (gEngine && gEngine->mEventManager)
        gEngine->mEventManager->Subscribe(this, &FileSystem::OnDragFileExtern);
}

void FileSystem::Update(float)
{
    ProfileScope scope("File System");
}

void FileSystem::Shutdown()
{
    DestroyTree();
}

void FileSystem::BuildTree(const std::string& resourceFolder)
{
    DestroyTree();
    // Reset on each build, so each build may report an exhausted pool once.
    mOutOfNodesReported = false;
    mWatcher.Open();
    mRoot = NewNode(resourceFolder, nullptr);
    // Following a link may meet further links; they join the end of the list.
    for (std::size_t i = 0; i < mLinksToFollow.size(); ++i)
        mLinksToFollow[i]->FollowLink();
    // Cleared only after every link is followed: FirstVisit must see the folders of the whole
    // build, and the next build starts empty.
    mLinksToFollow.clear();
    mVisited.clear();
}

void FileSystem::FollowLater(DirectoryNode& link)
{
    mLinksToFollow.push_back(&link);
}

bool FileSystem::FirstVisit(const struct stat& folder)
{
    return mVisited.emplace(folder.st_dev, folder.st_ino).second;
}

void FileSystem::DestroyTree()
{
    if (mRoot)
        ReleaseNode(mRoot);
    mRoot = nullptr;
    mWatcher.Close();
}

DirectoryNode* FileSystem::NewNode(const std::string& path, DirectoryNode* parent)
{
    void* chunk = mNodePool.Allocate(sizeof(DirectoryNode), alignof(DirectoryNode));
    if (!chunk) {
        if (!mOutOfNodesReported)
            std::cerr << "[File System] The resource folder holds more than " << kMaxNodes
                      << " files and folders; the rest are left out, from " << path << " on."
                      << std::endl;
        mOutOfNodesReported = true;
        return nullptr;
    }
    // Placement new puts the node in the pool chunk, so it must go back through ReleaseNode, never
    // through delete.
    return new (chunk) DirectoryNode(path, parent, *this);
}

void FileSystem::ReleaseNode(DirectoryNode* node)
{
    node->Destroy();
    // Destroy returns the subtree first; the node's own destructor must run before its chunk goes
    // back to the pool.
    node->~DirectoryNode();
    mNodePool.Deallocate(node);
}

std::vector<DirectoryNode*> FileSystem::GetFilesWithExtension(const std::string& extension,
                                                              const std::string& folder) const
{
    std::vector<DirectoryNode*> result;
    if (!mRoot)
        return result;
    // "resource" names the root; any other name is looked up among the root's direct children, and
    // an unknown one gives an empty result.
    const DirectoryNode* start = folder == "resource" ? mRoot : mRoot->FindChild(folder);
    if (start)
        start->CollectFilesWithExtension(extension, result);
    return result;
}

void FileSystem::OnDragFileExtern(const FileSystemEvents::DragFileExternEvent&) {}

} // namespace Vessin
