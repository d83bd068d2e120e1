// engine/events/: the event hub, event types and subscriber tables.
// Includes the standard library, engine/memory/, the system interface and the assertion report only.
#pragma once
#include "engine/events/ievent.h"
#include "engine/events/subscribertable.h"
#include "engine/isystem.h"
#include "engine/memory/poolallocator.h"

#include <iostream>
#include <utility>
#include <vector>

namespace Vessin {

// The engine's event hub: a subscriber connects a member function to an event type, and every
// dispatch of that exact type calls the connected functions at once, in subscription order, each
// with its own copy of the event. Subscriptions last as long as the manager.
class EventManager : public ISystem {
public:
    // A subscriber record.
    class EventHolder {
    public:
        virtual void TimedCall(IEvent* event) = 0;
        virtual void Call(const IEvent& event) = 0;
        virtual ~EventHolder() = default;
    };

    // The subscriber object and its handler for events of type E.
    template <typename E, typename T> class EventHolderWrapper : public EventHolder {
    public:
        using Handler = void (T::*)(const E&);

        EventHolderWrapper(T* object, Handler handler) : mObject(object), mHandler(handler) {}

        void TimedCall(IEvent*) override
        {
            std::cout << "Called Timed instead of Normal Event" << std::endl;
        }
        void Call(const IEvent& event) override
        {
            (mObject->*mHandler)(static_cast<const E&>(event));
        }

        T* mObject;
        Handler mHandler;
    };

    // One entry of the delayed queue; the event is owned.
    struct DelayedEvent {
        float time;
        IEvent* event;
        bool ready;
    };

    static constexpr std::size_t kHolderCount = 2000;
    static constexpr std::size_t kDelayedCount = 2000;
    // Every subscriber record has the size of this one, whatever its event and subscriber types.
    static constexpr std::size_t HolderChunkSize()
    {
        return SubscriberTable<EventHolder>::kChunkSize;
    }

    EventManager();
    ~EventManager() override;
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // Connects object->handler to events of exactly type E; refused with a report when the
    // subscriber pool is full.
    template <typename E, typename T> void Subscribe(T* object, void (T::*handler)(const E&));

    // Sends the event to every subscriber of exactly type E, each with a fresh copy.
    template <typename E> void Dispatch(const E& event);

    // Advances the delayed queue by dt; an entry whose time has run out gets its timed call.
    void Update(float dt) override;
    // Deletes every subscription (and the delayed entries that refer to them).
    void Shutdown() override;

    SubscriberTable<EventHolder> mSubscribers;
    PoolAllocator mDelayedPool;
    std::vector<std::pair<EventHolder*, DelayedEvent*>> mDelayed;

private:
    // Deletes the queued events and empties the queue.
    void DropDelayed();
};

template <typename E, typename T>
void EventManager::Subscribe(T* object, void (T::*handler)(const E&))
{
    mSubscribers.Add<E, EventHolderWrapper<E, T>>(object, handler);
}

template <typename E> void EventManager::Dispatch(const E& event)
{
    auto range = mSubscribers.Of<E>();
    for (auto it = range.first; it != range.second; ++it) {
        const E copy(event);
        it->second->Call(copy);
    }
}

} // namespace Vessin
