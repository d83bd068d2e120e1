#pragma once
#include "engine/events/subscribertable.h"

namespace Vessin {

// The editor's event hub: delivers editor events by their exact type to subscribed member
// functions, in subscription order, at once. Subscriptions last as long as the hub.
class EditorEventManager {
public:
    class EventHolder {
    public:
        virtual void Call(const void* event) = 0;
        virtual ~EventHolder() = default;
    };

    template <typename E, typename T> class EventHolderWrapper : public EventHolder {
    public:
        using Handler = void (T::*)(const E&);

        EventHolderWrapper(T* object, Handler handler) : mObject(object), mHandler(handler) {}
        void Call(const void* event) override
        {
            (mObject->*mHandler)(*static_cast<const E*>(event));
        }

        T* mObject;
        Handler mHandler;
    };

    static constexpr std::size_t kHolderCount = 800;

    EditorEventManager();
    EditorEventManager(const EditorEventManager&) = delete;
    EditorEventManager& operator=(const EditorEventManager&) = delete;

    // Connects object->handler to events of exactly type E; refused with a report when the pool is full.
    template <typename E, typename T> void Subscribe(T* object, void (T::*handler)(const E&));
    // Calls every subscriber of exactly type E with the event.
    template <typename E> void Dispatch(const E& event);

    SubscriberTable<EventHolder> mSubscribers;
};

template <typename E, typename T>
void EditorEventManager::Subscribe(T* object, void (T::*handler)(const E&))
{
    mSubscribers.Add<E, EventHolderWrapper<E, T>>(object, handler);
}

template <typename E> void EditorEventManager::Dispatch(const E& event)
{
    auto range = mSubscribers.Of<E>();
    for (auto it = range.first; it != range.second; ++it)
        it->second->Call(&event);
}

} // namespace Vessin
