/*
 * Two fixed pools hold the subscriber records and the delayed events. Update counts each delayed
 * event's time down and, once it is ready, passes the event to its holder's TimedCall. It then
 * deletes the event and returns the record to its pool. Shutdown destroys the holders in place and
 * drops any pending delayed events; the destructor drops only the delayed ones.
 */
#include "engine/eventmanager.h"

#include "engine/assertreport.h"

namespace Vessin {

EventManager::EventManager()
    : mHolderPool(kHolderCount * HolderChunkSize(), HolderChunkSize()),
      mDelayedPool(kDelayedCount * sizeof(DelayedEvent), sizeof(DelayedEvent))
{
}

EventManager::~EventManager()
{
    DropDelayed();
    // The subscriber records' blocks go with the holder pool.
}

void EventManager::DropDelayed()
{
    for (auto& entry : mDelayed) {
        // Each record owns its event, so the event is deleted before the record's block goes back
        // to the pool.
        delete entry.second->event;
        mDelayedPool.Deallocate(entry.second);
    }
    mDelayed.clear();
}

void* EventManager::AllocateHolder()
{
    void* block = mHolderPool.Allocate(HolderChunkSize(), alignof(EventHolder));
    // After the report the null block is still returned, so the caller has to refuse the
    // subscription itself.
    if (!block)
        AssertReport("eventmanager", __LINE__, "Subscriber pool is full. Subscription refused.");
    return block;
}

void EventManager::Update(float dt)
{
    for (auto it = mDelayed.begin(); it != mDelayed.end();) {
        DelayedEvent* delayed = it->second;
        delayed->time -= dt;
        // The test is strictly below zero. For example, time 0.02 with dt 0.0167 leaves 0.0033, so
        // the event fires on the next Update.
        if (delayed->time < 0.0f)
            delayed->ready = true;
        if (!delayed->ready) {
            ++it;
            continue;
        }
        it->first->TimedCall(delayed->event);
        // The event is deleted right after TimedCall, so a holder must not keep a pointer to it.
        delete delayed->event;
        mDelayedPool.Deallocate(delayed);
        // erase returns the following entry, so the loop goes on without skipping one.
        it = mDelayed.erase(it);
    }
}

void EventManager::Shutdown()
{
    for (auto& [type, holder] : mSubscribers) {
        // The holder was built inside a pool block, so it needs an explicit destructor call;
        // Deallocate only returns the memory.
        holder->~EventHolder();
        mHolderPool.Deallocate(holder);
    }
    // Nothing may reach a record whose block went back to the pool.
    mSubscribers.clear();
    DropDelayed();
}

} // namespace Vessin
