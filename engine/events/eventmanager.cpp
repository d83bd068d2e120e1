/*
 * Builds the hub's subscriber table and delayed-entry pool, and runs the delayed queue. Update
 * counts each entry down by the frame step and delivers entries that are due. After delivery it
 * deletes the event and returns the entry's block. Destruction and Shutdown drop whatever is still
 * queued.
 */
#include "engine/events/eventmanager.h"

#include "engine/assertreport.h"

namespace Vessin {

EventManager::EventManager()
    : mSubscribers(kHolderCount, "eventmanager"),
      mDelayedPool(kDelayedCount * sizeof(DelayedEvent), sizeof(DelayedEvent))
{
}

EventManager::~EventManager()
{
    DropDelayed();
}

void EventManager::DropDelayed()
{
    for (auto& entry : mDelayed) {
        delete entry.second->event;
        mDelayedPool.Deallocate(entry.second);
    }
    mDelayed.clear();
}

void EventManager::Update(float dt)
{
    for (auto it = mDelayed.begin(); it != mDelayed.end();) {
        DelayedEvent* delayed = it->second;
        delayed->time -= dt;
        // A time of exactly 0 is not yet due; an entry already marked ready is delivered whatever
        // its time.
        if (delayed->time < 0.0f)
            delayed->ready = true;
        if (!delayed->ready) {
            ++it;
            continue;
        }
        it->first->TimedCall(delayed->event);
        delete delayed->event;
        mDelayedPool.Deallocate(delayed);
        // erase returns the following entry, so the loop must not advance again here.
        it = mDelayed.erase(it);
    }
}

void EventManager::Shutdown()
{
    mSubscribers.Clear();
    DropDelayed();
}

} // namespace Vessin
