/*
 * Exercises InputSystem against a FakePlatform, which supplies a key table, a cursor, and queued
 * press and release messages. The tests check key edges, held durations, focus handling, mouse
 * deltas, the full-screen key, gamepad lookup, and the lines printed by Init, Update and Shutdown.
 * The fixture builds an Engine over the fake and gives it an ApplicationSystem, because the
 * full-screen toggle reaches the application through the engine. Init must run before the Update
 * steps. Each Step advances one fixed step and returns what it printed.
 */
#include "engine/applicationsystem.h"
#include "engine/engine.h"
#include "engine/input/inputsystem.h"
#include "platform/fakeplatform.h"
#include "tests/engine/input/inputedges.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Vessin {
namespace {

constexpr float kStep = Engine::kFixedStep;

class InputSystemTest : public ::testing::Test {
protected:
    InputSystemTest() : engine(platform, {}), input(&engine)
    {
        platform.windowCreated = true;
        // The engine holds only a raw pointer here. The fixture's destructor deletes it, so each
        // test gets a fresh one.
        engine.mApplicationSystem = new ApplicationSystem(platform, {});
    }
    ~InputSystemTest() override { delete engine.mApplicationSystem; }

    std::string Init()
    {
        ::testing::internal::CaptureStdout();
        input.Init();
        return ::testing::internal::GetCapturedStdout();
    }
    std::string Step()
    {
        ::testing::internal::CaptureStdout();
        input.Update(kStep);
        return ::testing::internal::GetCapturedStdout();
    }
    // Counts how many times the fake platform recorded a named call, so a test can check that a
    // toggle ran exactly once.
    int Count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& c : platform.calls)
            n += c == call;
        return n;
    }

    FakePlatform platform;
    Engine engine;
    InputSystem input;
};

TEST_F(InputSystemTest, KeyEdgesAndHeldDurationsOverPasses)
{
    const int key = 'A';
    const struct {
        bool down;
        bool triggered;
        bool held;
        bool released;
        // Unlike Gamepad, a released key keeps the duration it reached while held, 2 * kStep here,
        // until the next press resets it to 0.
        float duration;
    } passes[] = {
        {true, true, true, false, 0.0f},         {true, false, true, false, kStep},
        {true, false, true, false, 2 * kStep},   {false, false, false, true, 2 * kStep},
        {false, false, false, false, 2 * kStep}, {true, true, true, false, 0.0f},
    };
    Init();
    int n = 0;
    for (const auto& p : passes) {
        platform.keys[key] = p.down ? 0x80 : 0;
        Step();
        EXPECT_EQ(input.KeyTriggered(key), p.triggered) << "pass " << n;
        EXPECT_EQ(input.KeyHeld(key), p.held) << "pass " << n;
        EXPECT_EQ(input.KeyReleased(key), p.released) << "pass " << n;
        EXPECT_FLOAT_EQ(input.GetKeyHeldDuration(key), p.duration) << "pass " << n;
        ++n;
    }
}

// Presses (P) and releases (R) queued through the platform's messages before each pass, and
// what the pass answers: a change undone before the pass still makes its edges, one per pass.
TEST_F(InputSystemTest, ChangesBetweenPassesAreNotLost)
{
    const struct {
        const char* name;
        // Each pass queues its messages in order and then steps once. "TH" means triggered and
        // held, "R" means released, and "" means no edge.
        std::vector<std::pair<const char*, const char*>> passes; // messages, answer
    } cases[] = {
        {"tap", {{"PR", "TH"}, {"", "R"}, {"", ""}}},
        {"press, release, press", {{"PRP", "TH"}, {"", "H"}}},
        {"release and press again while held", {{"P", "TH"}, {"RP", "R"}, {"", "TH"}}},
        {"press and hold", {{"P", "TH"}, {"", "H"}, {"R", "R"}}},
        {"taps in consecutive gaps", {{"PR", "TH"}, {"", "R"}, {"PR", "TH"}, {"", "R"}}},
    };
    Init();
    // Key 1 is the left mouse button, as the table test below notes, so mouse buttons take the
    // same message path as letters.
    for (int key : {int('A'), 1, 2}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", key " << key);
            int n = 0;
            for (const auto& [messages, answer] : c.passes) {
                for (const char* m = messages; *m; ++m)
                    *m == 'P' ? platform.PressKey(key) : platform.ReleaseKey(key);
                Step();
                EXPECT_EQ(KeyEdges(input, key), answer) << "pass " << n++;
            }
            // Releasing and stepping twice leaves the key up with its release edge gone, so each
            // case starts from the same state.
            platform.ReleaseKey(key);
            Step();
            Step();
        }
    }
    // A tap reads as a press of no duration, held in the pass's first step only; a key still
    // down is held in every step.
    platform.PressKey('B');
    platform.ReleaseKey('B');
    platform.PressKey('C');
    Step();
    EXPECT_EQ(input.GetKeyHeldDuration('B'), 0.0f);
    // This looks at the second step of the same pass. B's tap is over, so B is no longer held,
    // while C is still down and reads as held.
    input.SetStepOfPass(1);
    EXPECT_EQ(KeyEdges(input, 'B'), "");
    EXPECT_EQ(KeyEdges(input, 'C'), "H");
    // Restores the first step so later queries read the start of the pass.
    input.SetStepOfPass(0);
}

TEST_F(InputSystemTest, ChangesWithoutTheFocusAreDropped)
{
    Init();
    platform.focused = false;
    platform.PressKey('A');
    platform.ReleaseKey('A');
    // Both messages arrive while the window is unfocused and are dropped, so after focus returns
    // 'A' shows no edge at all.
    Step();
    platform.focused = true;
    Step();
    EXPECT_EQ(KeyEdges(input, 'A'), "");
}

TEST_F(InputSystemTest, OnlyTheHighBitMeansDown)
{
    Init();
    platform.keys[20] = 0x01; // a toggle state, not a press
    platform.keys[1] = 0x80; // the left mouse button
    Step();
    EXPECT_FALSE(input.KeyHeld(20));
    EXPECT_TRUE(input.KeyTriggered(1));
}

TEST_F(InputSystemTest, LosingTheFocusReleasesEveryKeyAndFreezesTheRest)
{
    platform.cursorX = 10;
    platform.cursorY = 20;
    // Init records the cursor at (10, 20) as the starting position.
    Init();
    platform.keys['W'] = 0x80;
    platform.cursorX = 15;
    platform.cursorY = 12;
    Step();
    Step();
    // The cursor did not move between the first and second step, so the delta is 0 even though it
    // moved before the first step.
    EXPECT_EQ(input.MouseDX, 0);
    platform.cursorX = 18;
    Step();
    // Deltas are taken against the previous step's cursor: 18 - 15 = 3.
    EXPECT_EQ(input.MouseDX, 3);
    EXPECT_EQ(input.MouseDY, 0);

    platform.focused = false;
    platform.cursorX = 100;
    platform.padConnected[0] = true;
    input.mWheelPending = 2;
    // An unfocused step does several things: it releases held keys, keeps the mouse position and
    // delta, moves the pending wheel into mWheel, and skips gamepad polling. As a result, pad 0
    // stays disconnected and nothing is printed.
    std::string out = Step();
    EXPECT_FALSE(input.KeyHeld('W'));
    EXPECT_TRUE(input.KeyReleased('W'));
    EXPECT_FLOAT_EQ(input.GetKeyHeldDuration('W'), 2 * kStep);
    EXPECT_EQ(input.mMouseX, 18);
    EXPECT_EQ(input.MouseDX, 3);
    EXPECT_EQ(input.mWheel, 2);
    EXPECT_EQ(input.mWheelPending, 0);
    EXPECT_FALSE(input.GetGamepad(0)->isConnected());
    EXPECT_EQ(out, "");

    Step();
    // Both the release edge and the wheel value last for a single step.
    EXPECT_FALSE(input.KeyReleased('W'));
    EXPECT_EQ(input.mWheel, 0);

    platform.focused = true;
    Step();
    EXPECT_TRUE(input.KeyTriggered('W'));
    // The refocused step measures the delta from the frozen 18 to 100, giving 82, and sees 'W' as
    // a new press.
    EXPECT_EQ(input.MouseDX, 82);
}

TEST_F(InputSystemTest, F11TogglesFullScreenOncePerPress)
{
    Init();
    platform.keys[122] = 0x80;
    // Holding the key through three steps toggles full screen once, because the toggle follows the
    // press edge only.
    for (int i = 0; i < 3; ++i)
        Step();
    EXPECT_EQ(Count("EnterFullScreen"), 1);
    EXPECT_TRUE(platform.fullScreen);
    EXPECT_TRUE(engine.mApplicationSystem->GetFullScreenStatus());

    platform.keys[122] = 0;
    // Releasing for one step lets the next press toggle back.
    Step();
    platform.keys[122] = 0x80;
    Step();
    Step();
    EXPECT_EQ(Count("LeaveFullScreen"), 1);
    EXPECT_FALSE(platform.fullScreen);
}

TEST_F(InputSystemTest, IndicesOutsideTheTablesReadAsNothing)
{
    Init();
    platform.keys.fill(0x80);
    Step();
    // Keys outside 0..255 answer false and a duration of 0 even with every entry down. Keys 0 and
    // 255 are the ends of the valid range.
    for (int key : {-1, 256, 1000, -100000}) {
        EXPECT_FALSE(input.KeyTriggered(key)) << key;
        EXPECT_FALSE(input.KeyHeld(key)) << key;
        EXPECT_FALSE(input.KeyReleased(key)) << key;
        EXPECT_EQ(input.GetKeyHeldDuration(key), 0.0f) << key;
    }
    EXPECT_TRUE(input.KeyHeld(0));
    EXPECT_TRUE(input.KeyHeld(255));

    // Pad indices outside 0..3 return null, and any printed line is captured and discarded.
    for (int index : {-1, 4, 100}) {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(input.GetGamepad(index), nullptr) << index;
        ::testing::internal::GetCapturedStdout();
    }
    for (int index = 0; index < 4; ++index) {
        ::testing::internal::CaptureStdout();
        Gamepad* pad = input.GetGamepad(index);
        std::string line = ::testing::internal::GetCapturedStdout();
        ASSERT_EQ(pad, &input.mGamepads[index]);
        EXPECT_EQ(pad->mUserIndex, static_cast<uint32_t>(index));
        // GetGamepad prints its index and the pad's address. rfind at position 0 checks that the
        // line begins with the text up to "0x".
        EXPECT_EQ(line.rfind("[Input] Get Gamepad : " + std::to_string(index) + " , 0x", 0), 0u)
            << line;
    }
}

TEST_F(InputSystemTest, InitReportsWhetherPadsCanBeRead)
{
    platform.padConnected[1] = true;
    // The controller in slot 1 is only seen at the first Update, not during Init.
    EXPECT_EQ(Init(), "[Input] Initializing !\n[Input] XINPUT DLL Found!\n");
    EXPECT_EQ(Step(), "[Input][Gamepad] Gamepad Connected !\n");
    EXPECT_TRUE(input.GetGamepad(1)->isConnected());

    FakePlatform noPads;
    noPads.windowCreated = true;
    // Without gamepad support, Init prints a warning instead of the found line, and no pad ever
    // connects, even with every slot reporting a controller.
    noPads.gamepadSupport = false;
    noPads.padConnected.fill(true);
    Engine other(noPads, {});
    InputSystem padless(&other);
    ::testing::internal::CaptureStdout();
    padless.Init();
    padless.Update(kStep);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "[Input] Initializing !\n"
              "[Input][WARNING] XINPUT DLL NOT FOUND! Controller might not be supported !\n");
    for (const Gamepad& pad : padless.mGamepads)
        EXPECT_FALSE(pad.isConnected());
}

TEST_F(InputSystemTest, ShutdownLine)
{
    ::testing::internal::CaptureStdout();
    input.Shutdown();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[Input] Shutdown\n");
}

} // namespace
} // namespace Vessin
