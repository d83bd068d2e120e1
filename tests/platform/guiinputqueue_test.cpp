/*
 * Checks that GuiInputQueue splits pushed key, button, pointer and text input into successive
 * frames so that no press, release or click is lost or reordered, and that codes outside its key
 * and button tables are ignored. Each case pushes a sequence, then calls TakeFrame until Empty,
 * renders every frame with Describe and compares the strings.
 */
#include "platform/guiinputqueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace Vessin {
namespace {

// SDL scancodes of the keys the cases use.
constexpr int kA = 4;
constexpr int kB = 5;
constexpr int kO = 18;
constexpr int kReturn = 40;
constexpr int kLeftCtrl = 224;

// What one frame hands the GUI: the keys and buttons down ("k40", "b0"), the pointer when pointer
// input was taken ("@10,20"), the text typed ("'ab'"), the time of the last input taken ("t3"),
// and "+" while input still waits.
std::string Describe(const GuiInputQueue& queue, const GuiInputQueue::Frame& frame)
{
    // Keys and buttons are listed by ascending code, so keys that change in one frame appear
    // sorted, not in push order: Ctrl (224) pushed before O (18) still reads "k18 k224".
    std::ostringstream out;
    for (int key = 0; key < GuiInputQueue::kKeyCount; ++key)
        if (queue.KeyDown(key))
            out << "k" << key << " ";
    for (int button = 0; button < GuiInputQueue::kButtonCount; ++button)
        if (queue.ButtonDown(button))
            out << "b" << button << " ";
    // The pointer is printed only when the frame took pointer input; in the key-behind-a-click
    // case the second frame shows b1 still held but no "@".
    if (frame.pointer)
        out << "@" << queue.PointerX() << "," << queue.PointerY() << " ";
    if (!frame.text.empty())
        out << "'" << frame.text << "' ";
    out << "t" << frame.time << (frame.behind ? " +" : "");
    return out.str();
}

TEST(GuiInputQueue, EveryChangeReachesAFrameInOrder)
{
    using Q = GuiInputQueue;
    const struct {
        const char* name;
        std::function<void(Q&)> push;
        std::vector<std::string> frames;
    } cases[] = {
        {"a key tapped between two frames is a press, then a release",
         [](Q& q) {
             q.PushKey(kReturn, true, 1);
             q.PushKey(kReturn, false, 2);
         },
         {"k40 t1 +", "t2"}},
        {"two clicks in one frame are two clicks, each at its own time",
         [](Q& q) {
             q.PushMove(10, 20, 1);
             // Two press-release pairs at times 2-3 and 4-5 come out as four frames; the first
             // also carries the move made at time 1, giving "b0 @10,20 t2 +".
             for (uint32_t t : {2u, 4u}) {
                 q.PushButton(0, true, 10, 20, t);
                 q.PushButton(0, false, 10, 20, t + 1);
             }
         },
         {"b0 @10,20 t2 +", "@10,20 t3 +", "b0 @10,20 t4 +", "@10,20 t5"}},
        {"the pointer moving after a press waits, so the press lands where it was made",
         [](Q& q) {
             q.PushButton(0, true, 10, 20, 1);
             q.PushMove(30, 40, 2);
             q.PushButton(0, false, 30, 40, 3);
         },
         {"b0 @10,20 t1 +", "@30,40 t3"}},
        {"typed letters keep their order with the keys around them",
         [](Q& q) {
             q.PushKey(kA, true, 1);
             q.PushText("a", 1);
             q.PushKey(kA, false, 2);
             q.PushKey(kB, true, 3);
             q.PushText("b", 3);
             q.PushKey(kB, false, 4);
             q.PushKey(kReturn, true, 5);
             q.PushKey(kReturn, false, 6);
         },
         {"k4 t1 +", "k5 'a' t3 +", "k40 'b' t5 +", "t6"}},
        {"different keys change together",
         [](Q& q) {
             q.PushKey(kLeftCtrl, true, 1);
             q.PushKey(kO, true, 2);
         },
         {"k18 k224 t2"}},
        {"a press of a key already down changes nothing",
         [](Q& q) {
             // The second press is taken with the first, so the first frame's time is 2 while the
             // release waits: "k4 t2 +" then "t3".
             q.PushKey(kA, true, 1);
             q.PushKey(kA, true, 2);
             q.PushKey(kA, false, 3);
         },
         {"k4 t2 +", "t3"}},
        {"a key waits behind a click",
         [](Q& q) {
             q.PushButton(1, true, 0, 0, 1);
             q.PushKey(kA, true, 2);
         },
         {"b1 @0,0 t1 +", "k4 b1 t2"}},
        {"nothing queued, nothing taken", [](Q&) {}, {"t0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GuiInputQueue queue;
        c.push(queue);
        std::vector<std::string> frames;
        // The do-while takes at least one frame, so an empty queue still yields "t0"; the cap of
        // 20 frames ends a queue that never empties.
        do {
            frames.push_back(Describe(queue, queue.TakeFrame()));
        } while (!queue.Empty() && frames.size() < 20);
        EXPECT_EQ(frames, c.frames);
    }
}

TEST(GuiInputQueue, CodesOutsideTheTablesAreDropped)
{
    GuiInputQueue queue;
    queue.PushKey(-1, true, 1);
    queue.PushKey(GuiInputQueue::kKeyCount, true, 1);
    queue.PushButton(-1, true, 0, 0, 1);
    queue.PushButton(GuiInputQueue::kButtonCount, true, 0, 0, 1);
    // Dropped codes leave nothing waiting and read as not down.
    EXPECT_TRUE(queue.Empty());
    EXPECT_FALSE(queue.KeyDown(-1));
    EXPECT_FALSE(queue.ButtonDown(GuiInputQueue::kButtonCount));
}

} // namespace
} // namespace Vessin
