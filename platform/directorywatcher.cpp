/*
 * Wraps one nonblocking inotify descriptor: Open creates it once and keeps it, Watch adds change
 * masks for folders, Unwatch removes a watch, and Close, also run by the destructor, releases it.
 */
#include "platform/directorywatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

namespace Vessin {

DirectoryWatcher::~DirectoryWatcher()
{
    Close();
}

bool DirectoryWatcher::Open()
{
    if (mDescriptor < 0)
        mDescriptor = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    return mDescriptor >= 0;
}

void DirectoryWatcher::Close()
{
    if (mDescriptor >= 0)
        close(mDescriptor);
    mDescriptor = -1;
}

int DirectoryWatcher::Watch(const std::string& folder, Change change)
{
    if (mDescriptor < 0)
        return -1;
    // IN_MASK_ADD merges into the folder's existing mask, so watching both names and writes of one
    // folder builds a single watch with one id.
    uint32_t mask = IN_ONLYDIR | IN_MASK_ADD;
    switch (change) {
    case Change::DirectoryName:
    case Change::FileName:
        mask |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
        break;
    case Change::LastWrite:
        mask |= IN_MODIFY | IN_CLOSE_WRITE;
        break;
    }
    return inotify_add_watch(mDescriptor, folder.c_str(), mask);
}

void DirectoryWatcher::Unwatch(int watch)
{
    if (mDescriptor >= 0 && watch >= 0)
        inotify_rm_watch(mDescriptor, watch);
}

} // namespace Vessin
