#pragma once
#include <string>

namespace Vessin {

// Change notification for folders: one inotify descriptor holds the watches of every folder.
class DirectoryWatcher {
public:
    enum class Change { DirectoryName, FileName, LastWrite };

    DirectoryWatcher() = default;
    ~DirectoryWatcher();
    DirectoryWatcher(const DirectoryWatcher&) = delete;
    DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

    // Opens the descriptor; false when the system has none to give.
    bool Open();
    void Close();
    bool IsOpen() const { return mDescriptor >= 0; }

    // Adds one kind of change of the folder itself (not its subtree) to the folder's watch.
    // Returns the folder's watch, or -1 when it cannot be watched.
    int Watch(const std::string& folder, Change change);
    void Unwatch(int watch);

private:
    int mDescriptor = -1;
};

} // namespace Vessin
