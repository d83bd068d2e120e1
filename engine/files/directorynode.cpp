/*
 * Builds one node of an in-memory tree that mirrors a folder on disk. The constructor sorts a path
 * into three cases: a regular file becomes a leaf, a folder is listed at once, and a linked folder
 * below the root is handed to the FileSystem to follow later. Listing makes each child through the
 * FileSystem and sorts children by name, ignoring ASCII case. It files them as files or folders,
 * then watches the folder. Destroy hands the children back to the FileSystem and drops the watch.
 */
#include "engine/files/directorynode.h"

#include "engine/files/filesystem.h"
#include "engine/files/gamefolder.h"
#include "platform/directorywatcher.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Vessin {

namespace fs = std::filesystem;

namespace {

struct Entry {
    std::string name;
    std::string path;
};

// Folds only ASCII A-Z; every other byte, UTF-8 included, compares as it is.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Case-blind order first, so "apple" precedes "Banana". A byte-wise tie-break keeps names
// differing only in case apart: "Readme" before "readme", since 'R' < 'r'.
bool NameOrder(const Entry& a, const Entry& b)
{
    auto lower = [](char x, char y) {
        // The unsigned cast makes bytes above 127 sort after ASCII instead of as negatives.
        return static_cast<unsigned char>(LowerAscii(x)) <
               static_cast<unsigned char>(LowerAscii(y));
    };
    if (std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                     lower))
        return true;
    if (std::lexicographical_compare(b.name.begin(), b.name.end(), a.name.begin(), a.name.end(),
                                     lower))
        return false;
    return a.name < b.name;
}

// A folder that cannot be listed lists nothing.
std::vector<Entry> ListFolder(const std::string& path)
{
    std::vector<Entry> entries;
    std::error_code error;
    fs::directory_iterator it(path, error);
    // The error-code forms never throw; a failed open or step ends the loop, keeping the entries
    // gathered so far.
    for (; !error && it != fs::directory_iterator(); it.increment(error))
        entries.push_back({it->path().filename().string(), it->path().string()});
    std::sort(entries.begin(), entries.end(), NameOrder);
    return entries;
}

} // namespace

DirectoryNode::DirectoryNode(const std::string& path, DirectoryNode* parentNode,
                             FileSystem& fileSystem)
    : parent(parentNode), fullPath(path), mFileSystem(fileSystem)
{
    std::error_code error;
    name = fs::path(path).filename().string();
    // status follows links, so a link to a file counts as a file; a path that cannot be examined
    // is not a regular file and takes the folder branch.
    const bool file = fs::is_regular_file(fs::status(path, error));
    // The root is listed even when it is a link. Below it, a linked folder is queued with the
    // FileSystem, and a linked file is neither listed nor queued.
    if (parent && fs::is_symlink(fs::symlink_status(path, error))) {
        if (!file)
            mFileSystem.FollowLater(*this);
    } else if (!file) {
        List();
    }
    isFile = file ? 1 : 0;
}

void DirectoryNode::List()
{
    struct stat info {};
    // A folder that FirstVisit reports as seen is left empty and unwatched; when stat fails, the
    // folder is still listed.
    if (stat(fullPath.c_str(), &info) == 0 && !mFileSystem.FirstVisit(info))
        return;
    for (const Entry& entry : ListFolder(fullPath)) {
        DirectoryNode* child = mFileSystem.NewNode(entry.path, this);
        // A null child stops the listing there; the children made so far stay, and the folder is
        // still watched.
        if (!child)
            break;
        (child->isFile == 1 ? files : folders).push_back(child);
    }
    Watch();
}

void DirectoryNode::FollowLink()
{
    // The link is listed only if GameFolder opens it as a folder; the descriptor serves just as
    // that check.
    const int folder = GameFolder::OpenFile(fullPath, O_PATH | O_DIRECTORY);
    if (folder < 0)
        return;
    close(folder);
    List();
}

void DirectoryNode::Watch()
{
    DirectoryWatcher& watcher = mFileSystem.GetWatcher();
    // watch ends up holding the last watch that succeeded: LastWrite's, else FileName's, else this
    // result.
    watch = watcher.Watch(fullPath, DirectoryWatcher::Change::DirectoryName);
    if (watch < 0)
        std::cout << "\n ERROR: FindFirstChangeNotification FOLDER failed.\n"
                  << fullPath << std::endl;
    for (DirectoryWatcher::Change change :
         {DirectoryWatcher::Change::FileName, DirectoryWatcher::Change::LastWrite}) {
        int fileWatch = watcher.Watch(fullPath, change);
        if (fileWatch < 0)
            std::cout << "\n ERROR: FindFirstChangeNotification FILE failed.\n"
                      << fullPath << std::endl;
        else
            watch = fileWatch;
    }
}

// Files are searched before folders; the match is exact and case-sensitive.
DirectoryNode* DirectoryNode::FindChild(const std::string& childName) const
{
    for (DirectoryNode* file : files) {
        if (file->name == childName)
            return file;
    }
    for (DirectoryNode* folder : folders) {
        if (folder->name == childName)
            return folder;
    }
    return nullptr;
}

// Depth first: this folder's matching files, then each subfolder's in listed order. The extension
// includes its dot, as in ".json".
void DirectoryNode::CollectFilesWithExtension(const std::string& extension,
                                              std::vector<DirectoryNode*>& out) const
{
    for (DirectoryNode* file : files) {
        if (file->GetExtension() == extension)
            out.push_back(file);
    }
    for (DirectoryNode* folder : folders)
        folder->CollectFilesWithExtension(extension, out);
}

// With root "/game/data" and this node "/game/data/maps/a.map", the root's part becomes
// "resource", giving "resource/maps/a.map".
std::string DirectoryNode::GetResourcePath() const
{
    const DirectoryNode* root = this;
    while (root->parent)
        root = root->parent;
    return "resource" + fullPath.substr(root->fullPath.size());
}

std::string DirectoryNode::GetName(bool withoutExtension) const
{
    if (isFile != 1 || !withoutExtension)
        return name;
    // Only the last dot counts: "level.tar.gz" gives "level.tar", and ".config" gives an empty
    // name.
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Folders have none; "level.tar.gz" gives ".gz", and a name with no dot gives empty.
std::string DirectoryNode::GetExtension() const
{
    if (isFile != 1)
        return {};
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

void DirectoryNode::Destroy()
{
    for (DirectoryNode* folder : folders)
        mFileSystem.ReleaseNode(folder);
    for (DirectoryNode* file : files)
        mFileSystem.ReleaseNode(file);
    if (watch >= 0)
        mFileSystem.GetWatcher().Unwatch(watch);
    // Marked -1 so a second Destroy does not unwatch again.
    watch = -1;
    folders.clear();
    files.clear();
    name.clear();
    fullPath.clear();
}

} // namespace Vessin
