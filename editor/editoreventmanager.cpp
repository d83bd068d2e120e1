#include "editor/editoreventmanager.h"

#include "engine/assertreport.h"

namespace Vessin {

EditorEventManager::EditorEventManager() : mHolderPool(kHolderCount * HolderChunkSize(), HolderChunkSize())
{
}

EditorEventManager::~EditorEventManager()
{
    for (auto& [type, holder] : mSubscribers) {
        holder->~EventHolder();
        mHolderPool.Deallocate(holder);
    }
    mSubscribers.clear();
}

void* EditorEventManager::AllocateHolder()
{
    void* block = mHolderPool.Allocate(HolderChunkSize(), alignof(EventHolder));
    if (!block)
        AssertReport("editoreventmanager", __LINE__, "Subscriber pool is full. Subscription refused.");
    return block;
}

} // namespace Vessin
