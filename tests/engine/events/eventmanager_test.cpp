/*
 * Tests the engine's event manager by subscribing Listener member functions and dispatching
 * events, then reading who heard what, and in what order, from one shared log of "name:value"
 * lines. CountedEvent's static counters, reset in SetUp, show how many copies of an event the
 * manager made and destroyed while dispatching. The delayed-event test reaches into the manager's
 * subscriber records, delayed pool and delayed queue directly. The last test sends a file drop
 * from the fake platform through ApplicationSystem to the manager.
 */
#include "engine/applicationsystem.h"
#include "engine/engine.h"
#include "engine/events/eventmanager.h"
#include "engine/events/filesystemevents.h"
#include "platform/fakeplatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Vessin::EventManager;
using Vessin::IEvent;
using Vessin::FileSystemEvents::DragFileExternEvent;

namespace {

// Only the copy constructor counts copies, while the destructor counts every destruction,
// including that of the object a test sends itself.
struct CountedEvent : public IEvent {
    explicit CountedEvent(int value) : value(value) {}
    CountedEvent(const CountedEvent& other) : IEvent(other), value(other.value) { ++copies; }
    ~CountedEvent() override { ++destroyed; }

    int value;
    static int copies;
    static int destroyed;
};
int CountedEvent::copies = 0;
int CountedEvent::destroyed = 0;

// Inherits CountedEvent's constructor; delivery goes by exact type, so a CountedEvent handler
// never gets this one.
struct DerivedEvent : public CountedEvent {
    using CountedEvent::CountedEvent;
};

struct OtherEvent : public IEvent {};

// Records what it receives into a shared log.
struct Listener {
    std::string name;
    std::vector<std::string>* log;
    // Addresses of the events OnCounted was given; the copies are destroyed before Dispatch
    // returns, so these are only compared, never read.
    std::vector<const IEvent*> received;

    void OnCounted(const CountedEvent& event)
    {
        log->push_back(name + ":" + std::to_string(event.value));
        received.push_back(&event);
    }
    void OnDerived(const DerivedEvent& event)
    {
        log->push_back(name + ":" + std::to_string(event.value));
    }
    void OnOther(const OtherEvent&) { log->push_back(name + ":other"); }
    void OnDrop(const DragFileExternEvent& event)
    {
        std::string text = name + ":" + std::to_string(event.count);
        for (const std::string& path : event.paths)
            text += " " + path;
        log->push_back(text);
    }
};

// The counters are static and carry over between tests, so each test starts them at zero.
class EventManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        CountedEvent::copies = 0;
        CountedEvent::destroyed = 0;
    }

    std::vector<std::string> log;
};

} // namespace

TEST_F(EventManagerTest, SubscribersGetTheirOwnCopyInSubscriptionOrderByExactType)
{
    EventManager events;
    Listener first{"first", &log, {}};
    Listener second{"second", &log, {}};
    Listener derived{"derived", &log, {}};
    Listener other{"other", &log, {}};
    // Delivery follows subscription order, so second hears before first; the OnOther and OnDerived
    // subscriptions in between do not change that.
    events.Subscribe(&second, &Listener::OnCounted);
    events.Subscribe(&other, &Listener::OnOther);
    events.Subscribe(&first, &Listener::OnCounted);
    events.Subscribe(&derived, &Listener::OnDerived);

    const CountedEvent sent(7);
    events.Dispatch(sent);
    EXPECT_EQ(log, (std::vector<std::string>{"second:7", "first:7"}));
    // One copy per CountedEvent subscriber, and both copies are gone once Dispatch returns, which
    // gives 2 and 2; the address second got differs from that of sent.
    EXPECT_EQ(CountedEvent::copies, 2);
    EXPECT_EQ(CountedEvent::destroyed, 2);
    ASSERT_EQ(second.received.size(), 1u);
    EXPECT_NE(second.received[0], &sent);

    // A subscriber of the base type does not hear the derived type, and the other way round.
    log.clear();
    events.Dispatch(DerivedEvent(3));
    EXPECT_EQ(log, (std::vector<std::string>{"derived:3"}));

    log.clear();
    events.Dispatch(OtherEvent());
    EXPECT_EQ(log, (std::vector<std::string>{"other:other"}));
}

TEST_F(EventManagerTest, AnEventWithoutSubscribersIsDropped)
{
    EventManager events;
    Listener listener{"listener", &log, {}};
    events.Subscribe(&listener, &Listener::OnOther);
    // With no subscriber of the event's exact type, no copy is made at all.
    events.Dispatch(CountedEvent(1));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(CountedEvent::copies, 0);
}

TEST_F(EventManagerTest, AFullSubscriberPoolRefusesWithAReport)
{
    EventManager events;
    Listener listener{"l", &log, {}};
    // kHolderCount subscriptions use up the holder pool; the next one is refused and reported on
    // stderr, naming the file as eventmanager.
    for (std::size_t i = 0; i < EventManager::kHolderCount; ++i)
        events.Subscribe(&listener, &Listener::OnOther);
    testing::internal::CaptureStderr();
    events.Subscribe(&listener, &Listener::OnCounted);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("File:\neventmanager\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Subscription refused"), std::string::npos) << report;

    // The refused subscription never fires, while each of the kHolderCount OnOther subscriptions
    // fires once.
    events.Dispatch(CountedEvent(1));
    EXPECT_TRUE(log.empty());
    events.Dispatch(OtherEvent());
    EXPECT_EQ(log.size(), EventManager::kHolderCount);
}

TEST_F(EventManagerTest, ShutdownEndsEverySubscriptionAndFreesTheirBlocks)
{
    EventManager events;
    Listener listener{"l", &log, {}};
    for (std::size_t i = 0; i < EventManager::kHolderCount; ++i)
        events.Subscribe(&listener, &Listener::OnCounted);
    events.Shutdown();
    events.Dispatch(CountedEvent(1));
    EXPECT_TRUE(log.empty());

    // Every block came back: the pool takes a full set of subscriptions again.
    testing::internal::CaptureStderr();
    // No report on stderr shows that every block came back, so the pool again takes a full set.
    for (std::size_t i = 0; i < EventManager::kHolderCount; ++i)
        events.Subscribe(&listener, &Listener::OnCounted);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    events.Dispatch(CountedEvent(2));
    EXPECT_EQ(log.size(), EventManager::kHolderCount);
}

TEST_F(EventManagerTest, DelayedEntriesFireOnceTheirTimeRunsOutAndAreFreed)
{
    Listener listener{"l", &log, {}};
    {
        EventManager events;
        events.Subscribe(&listener, &Listener::OnCounted);
        // Entries are queued by hand: each DelayedEvent sits in a block of the manager's delayed
        // pool, owns a heap CountedEvent and is paired with the holder of the only subscription.
        EventManager::EventHolder* holder = events.mSubscribers.GetRecords().begin()->second;
        auto queue = [&](float time, int value) {
            void* block = events.mDelayedPool.Allocate(sizeof(EventManager::DelayedEvent), 8);
            auto* delayed =
                new (block) EventManager::DelayedEvent{time, new CountedEvent(value), false};
            events.mDelayed.emplace_back(holder, delayed);
        };
        queue(0.03f, 1);
        queue(0.01f, 2);
        queue(1.0f, 3);

        testing::internal::CaptureStdout();
        // After 0.02 only the 0.01 entry has run out: it prints one line and its event is
        // destroyed. 0.03 keeps 0.01 left and 1.0 keeps 0.98.
        events.Update(0.02f);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Called Timed instead of Normal Event\n");
        EXPECT_EQ(CountedEvent::destroyed, 1);
        ASSERT_EQ(events.mDelayed.size(), 2u);
        EXPECT_EQ(events.mDelayed[0].second->time, 0.03f - 0.02f);

        testing::internal::CaptureStdout();
        // Now the 0.03 entry runs out, so destroyed reaches 2, and only the 1.0 entry is left,
        // with 0.96.
        events.Update(0.02f);
        // Captured only to keep the printed line off the test's output.
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(CountedEvent::destroyed, 2);
        ASSERT_EQ(events.mDelayed.size(), 1u);
        // The timed call never reaches the handler.
        EXPECT_TRUE(log.empty());
    }
    // The manager deletes what is still queued.
    EXPECT_EQ(CountedEvent::destroyed, 3);
}

TEST_F(EventManagerTest, DroppedFilesReachSubscribersAfterThePrintedLines)
{
    Vessin::FakePlatform platform;
    Vessin::Engine engine(platform, {});
    // The engine is not initialised, so the test gives it its own event manager and sets it as
    // gEngine for the drop handling to reach. Both are undone right after Update.
    engine.mEventManager = new EventManager();
    Vessin::gEngine = &engine;
    Listener fileSystem{"fs", &log, {}};
    Listener editor{"editor", &log, {}};
    engine.mEventManager->Subscribe(&fileSystem, &Listener::OnDrop);
    engine.mEventManager->Subscribe(&editor, &Listener::OnDrop);

    Vessin::ApplicationSystem app(platform, {});
    Vessin::WindowEvent drop;
    drop.type = Vessin::WindowEvent::Type::FilesDropped;
    drop.paths = {"/home/a b/one.png", "/tmp/two.wav", "/x/three.lua"};
    // Update takes the queued FilesDropped event. Paths with spaces stay whole: the count and each
    // path are printed, then both subscribers get count 3 and the paths, in subscription order.
    platform.events.push_back(drop);
    testing::internal::CaptureStdout();
    app.Update(Vessin::Engine::kFixedStep);
    const std::string output = testing::internal::GetCapturedStdout();
    Vessin::gEngine = nullptr;
    delete engine.mEventManager;
    engine.mEventManager = nullptr;

    EXPECT_EQ(output, "[App][Drag Drop] DragQueryFile() returned : 3\n"
                      "[App][Drag Drop] : /home/a b/one.png\n"
                      "[App][Drag Drop] : /tmp/two.wav\n"
                      "[App][Drag Drop] : /x/three.lua\n");
    EXPECT_EQ(log,
              (std::vector<std::string>{"fs:3 /home/a b/one.png /tmp/two.wav /x/three.lua",
                                        "editor:3 /home/a b/one.png /tmp/two.wav /x/three.lua"}));
}
