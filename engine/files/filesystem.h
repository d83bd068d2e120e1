// engine/files/: the watched file tree, paths, data, JSON and atomic files, the external editor
// launcher. Includes engine/ (the engine for its events and a failed start) and platform/.
#pragma once
#include "engine/files/directorynode.h"
#include "engine/isystem.h"
#include "engine/memory/poolallocator.h"
#include "platform/directorywatcher.h"

#include <cstddef>
#include <set>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace Vessin {

namespace FileSystemEvents {
struct DragFileExternEvent;
}

// The tree of the resource folder, built once at start-up.
class FileSystem : public ISystem {
public:
    static constexpr std::size_t kMaxNodes = 1500;
    static constexpr std::size_t kNodePoolBytes = kMaxNodes * sizeof(DirectoryNode);
    static_assert(kNodePoolBytes / sizeof(DirectoryNode) == kMaxNodes,
                  "the node pool holds 1500 nodes");
    static_assert(sizeof(DirectoryNode) % alignof(DirectoryNode) == 0, "node chunks stay aligned");

    FileSystem();
    ~FileSystem() override;
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // Builds the tree of "resource" under the working directory.
    void Init() override;
    void Update(float dt) override;
    // Destroys the tree and closes the watches.
    void Shutdown() override;

    // Builds the tree of the given folder; the tree that was there is destroyed first.
    void BuildTree(const std::string& resourceFolder);
    // Every file with exactly that extension below the folder, which is "resource" or a direct
    // child of it.
    std::vector<DirectoryNode*> GetFilesWithExtension(const std::string& extension,
                                                      const std::string& folder) const;

    // A node built in a chunk of the pool, or null once the pool is exhausted (reported once).
    DirectoryNode* NewNode(const std::string& path, DirectoryNode* parent);
    // Destroys the node and its subtree and gives their chunks back.
    void ReleaseNode(DirectoryNode* node);
    DirectoryWatcher& GetWatcher() { return mWatcher; }
    // While a tree is built: the linked folder is followed once the folders beneath the root are
    // in, so that their files keep their own paths.
    void FollowLater(DirectoryNode& link);
    // While a tree is built: whether the tree holds no folder of that identity yet (st_dev,
    // st_ino); it then holds it.
    bool FirstVisit(const struct stat& folder);

    PoolAllocator mNodePool;
    DirectoryNode* mRoot = nullptr;

private:
    void DestroyTree();
    void OnDragFileExtern(const FileSystemEvents::DragFileExternEvent& event);

    DirectoryWatcher mWatcher;
    bool mOutOfNodesReported = false;
    std::vector<DirectoryNode*> mLinksToFollow;
    std::set<std::pair<dev_t, ino_t>> mVisited;
};

} // namespace Vessin
