#pragma once
#include <string>
#include <vector>

namespace Vessin {

class FileSystem;

// One file or folder of the resource tree; built in a chunk of the file system's node pool.
class DirectoryNode {
public:
    // Builds the node and, for a folder, its whole subtree, depth first. Each folder's entries
    // are taken in name order (case-insensitive, ties by bytes) so every machine builds the same
    // tree. A symbolic link to a folder below the root is left to the file system, which follows
    // it (FollowLink) once the folders beneath the root are in.
    DirectoryNode(const std::string& path, DirectoryNode* parent, FileSystem& fileSystem);
    DirectoryNode(const DirectoryNode&) = delete;
    DirectoryNode& operator=(const DirectoryNode&) = delete;

    // The first direct child of that exact name: files first, then folders; null when none.
    DirectoryNode* FindChild(const std::string& name) const;
    // Appends this folder's files with exactly that extension, then those of each sub-folder.
    void CollectFilesWithExtension(const std::string& extension,
                                   std::vector<DirectoryNode*>& out) const;
    // "resource" followed by the path below the root, e.g. "resource/textures/a.png".
    std::string GetResourcePath() const;
    // A file's name without its last extension when asked; otherwise the whole name.
    std::string GetName(bool withoutExtension = false) const;
    // A file's extension with its dot (".png"); empty for a folder or a name without a dot.
    std::string GetExtension() const;
    // Lists a linked folder as any other, if the game folder's gate follows the link (it stays
    // beneath the game folder) and the tree does not hold its real folder yet; otherwise the link
    // stays a leaf, which ends a loop.
    void FollowLink();
    // Gives every node below back to the pool, removes the folder's watch and empties the node.
    void Destroy();

    DirectoryNode* parent;
    std::string name;
    std::string fullPath;
    std::vector<DirectoryNode*> folders;
    std::vector<DirectoryNode*> files;
    int isFile = -1;
    int watch = -1;

private:
    // Lists the folder and watches it, unless the tree holds its real folder already.
    void List();
    void Watch();

    FileSystem& mFileSystem;
};

} // namespace Vessin
