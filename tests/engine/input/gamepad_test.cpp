/*
 * Drives a Gamepad through a FakePlatform that stands in for the controller API. Each test writes
 * raw state into slot 2 of the fake, calls Update once per fixed step, and checks the pad's scaled
 * axes, button edges, held durations, connection lines and vibration speeds. The fixture binds the
 * pad to slot 2 so that Plug and Raw touch the slot the pad reads. Poll captures standard output
 * so printed lines can be compared exactly. Most tests are tables of one row per poll, run in
 * order, because each poll's edges depend on the poll before it.
 */
#include "engine/engine.h"
#include "engine/input/gamepad.h"
#include "platform/fakeplatform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace Vessin {
namespace {

// Every poll advances by this step, so a button reports 0 on its first held poll, kStep on the
// next and 2 * kStep on the one after.
constexpr float kStep = Engine::kFixedStep;

class GamepadTest : public ::testing::Test {
protected:
    GamepadTest()
    {
        // This must stay 2, the slot that Plug and Raw write, or the pad would be polling a slot
        // the tests never set.
        pad.mUserIndex = 2;
        pad.SetSource(&platform);
    }
    // Runs one update and returns what it printed, which is empty unless the connection state
    // changed.
    std::string Poll()
    {
        ::testing::internal::CaptureStdout();
        pad.Update(kStep);
        return ::testing::internal::GetCapturedStdout();
    }
    void Plug(bool connected) { platform.padConnected[2] = connected; }
    GamepadRawState& Raw() { return platform.pads[2]; }

    FakePlatform platform;
    Gamepad pad;
};

TEST_F(GamepadTest, RawValuesThroughDeadZonesAndTriggerScaling)
{
    const struct {
        uint8_t trigger;
        // Triggers read 0 at or below 30 and (raw - 30) / 225 above it: 128 gives 98 / 225, and
        // 255 gives 225 / 225 = 1.
        double triggerValue;
    } triggers[] = {
        {0, 0.0}, {30, 0.0}, {31, 1.0 / 225.0}, {128, 98.0 / 225.0}, {255, 1.0},
    };
    const struct {
        int16_t raw;
        // Sticks have a dead zone of 7500 on each side, and the rest is scaled by 25267, the span
        // from 7500 to 32767. So 7501 gives 1 / 25267, and -32768 gives -25268 / 25267, just past
        // -1 because the negative range is one longer.
        double value;
    } sticks[] = {
        {0, 0.0},     {7499, 0.0},    {-7499, 0.0},
        {7500, 0.0},  {-7500, 0.0},   {7501, 1.0 / 25267.0},
        {32767, 1.0}, {-32767, -1.0}, {-32768, -25268.0 / 25267.0},
    };
    Plug(true);
    for (const auto& t : triggers) {
        Raw().leftTrigger = t.trigger;
        Raw().rightTrigger = t.trigger;
        Poll();
        EXPECT_DOUBLE_EQ(pad.GetLeftTrigger(), t.triggerValue) << int(t.trigger);
        EXPECT_DOUBLE_EQ(pad.GetRightTrigger(), t.triggerValue) << int(t.trigger);
    }
    for (const auto& s : sticks) {
        Raw().thumbLX = s.raw;
        Raw().thumbLY = s.raw;
        Raw().thumbRX = s.raw;
        Raw().thumbRY = s.raw;
        Poll();
        EXPECT_DOUBLE_EQ(pad.mCurrent.leftStickX, s.value) << s.raw;
        EXPECT_DOUBLE_EQ(pad.mCurrent.leftStickY, s.value) << s.raw;
        EXPECT_DOUBLE_EQ(pad.mCurrent.rightStickX, s.value) << s.raw;
        EXPECT_DOUBLE_EQ(pad.mCurrent.rightStickY, s.value) << s.raw;
        EXPECT_FLOAT_EQ(pad.GetLeftStick().x, static_cast<float>(s.value)) << s.raw;
        EXPECT_FLOAT_EQ(pad.GetRightStick().y, static_cast<float>(s.value)) << s.raw;
        // The stick vectors carry the axes in x and y and leave z at 0.
        EXPECT_EQ(pad.GetLeftStick().z, 0.0f);
    }
    Raw().thumbLX = 32767;
    Raw().thumbLY = -32767;
    Raw().thumbRX = 0;
    // 20000 lies 12500 past the dead zone, so the right stick's y reads 12500 / 25267.
    Raw().thumbRY = 20000;
    Poll();
    EXPECT_FLOAT_EQ(pad.GetLeftStick().x, 1.0f);
    EXPECT_FLOAT_EQ(pad.GetLeftStick().y, -1.0f);
    EXPECT_FLOAT_EQ(pad.GetRightStick().x, 0.0f);
    EXPECT_FLOAT_EQ(pad.GetRightStick().y, static_cast<float>(12500.0 / 25267.0));
}

TEST_F(GamepadTest, ConnectAndDisconnectLinesOncePerChange)
{
    const struct {
        bool plugged;
        const char* line;
    } polls[] = {
        {false, ""},
        {true, "[Input][Gamepad] Gamepad Connected !\n"},
        {true, ""},
        {true, ""},
        {false, "[Input][Gamepad] Gamepad Disconnected !\n"},
        {false, ""},
        {true, "[Input][Gamepad] Gamepad Connected !\n"},
    };
    int n = 0;
    for (const auto& p : polls) {
        Plug(p.plugged);
        // A line is printed only on the poll where the plugged state differs from the previous
        // poll's, so repeated rows in either state print nothing.
        EXPECT_EQ(Poll(), p.line) << "poll " << n;
        EXPECT_EQ(pad.isConnected(), p.plugged) << "poll " << n;
        ++n;
    }
}

TEST_F(GamepadTest, ButtonEdgesDurationsAndTheResetOnConnect)
{
    const int a = static_cast<int>(EGAMEPAD_BUTTON::A);
    // 0x1000 is the bit that A reads, and 0x1001 adds another bit without changing A's answers. On
    // the release poll the pad reports a duration of 0.
    const struct {
        bool plugged;
        uint16_t buttons;
        bool triggered;
        bool held;
        bool released;
        float duration;
    } polls[] = {
        {true, 0x1000, true, true, false, 0.0f},
        {true, 0x1000, false, true, false, kStep},
        {true, 0x1001, false, true, false, 2 * kStep},
        // Unplugged: the flags and durations keep their last values.
        {false, 0x1000, false, true, false, 2 * kStep},
        // Plugged again: cleared, then the held button is new.
        {true, 0x1000, true, true, false, 0.0f},
        {true, 0x0000, false, false, true, 0.0f},
    };
    int n = 0;
    for (const auto& p : polls) {
        Plug(p.plugged);
        Raw().buttons = p.buttons;
        Poll();
        EXPECT_EQ(pad.isButtonTriggered(a), p.triggered) << "poll " << n;
        EXPECT_EQ(pad.isButtonHeld(a), p.held) << "poll " << n;
        EXPECT_EQ(pad.isButtonReleased(a), p.released) << "poll " << n;
        EXPECT_FLOAT_EQ(pad.GetButtonHeldDuration(a), p.duration) << "poll " << n;
        ++n;
    }
    // The last poll left the raw buttons at 0, so UP also reads as not held.
    EXPECT_FALSE(pad.isButtonHeld(static_cast<int>(EGAMEPAD_BUTTON::UP)));
}

TEST_F(GamepadTest, EveryButtonReadsItsOwnBit)
{
    Plug(true);
    for (int b = 0; b < Gamepad::kButtonCount; ++b) {
        // ButtonMask gives the raw bit a button index reads, so setting only that bit must make
        // that button, and no other, read as held.
        Raw().buttons = Gamepad::ButtonMask(b);
        Poll();
        for (int other = 0; other < Gamepad::kButtonCount; ++other)
            EXPECT_EQ(pad.isButtonHeld(other), other == b) << b << " " << other;
    }
    EXPECT_EQ(Gamepad::ButtonMask(static_cast<int>(EGAMEPAD_BUTTON::Y)), 0x8000);
    EXPECT_EQ(Gamepad::ButtonMask(static_cast<int>(EGAMEPAD_BUTTON::RB)), 0x0200);
}

TEST_F(GamepadTest, ButtonsOutsideTheEnumReadAsNotPressed)
{
    Plug(true);
    Raw().buttons = 0xFFFF;
    Poll();
    // Even with all 16 raw bits set, these indices answer false and a held duration of 0.
    for (int button : {-1, 14, 15, 1 << 20}) {
        EXPECT_FALSE(pad.isButtonTriggered(button)) << button;
        EXPECT_FALSE(pad.isButtonHeld(button)) << button;
        EXPECT_FALSE(pad.isButtonReleased(button)) << button;
        EXPECT_EQ(pad.GetButtonHeldDuration(button), 0.0f) << button;
    }
}

TEST_F(GamepadTest, WithoutASourceThePadStaysDisconnected)
{
    // A pad that was never given a source stays disconnected and prints nothing, even though every
    // slot of the platform reports a controller.
    Gamepad lone;
    platform.padConnected.fill(true);
    ::testing::internal::CaptureStdout();
    lone.Update(kStep);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(lone.isConnected());
}

TEST_F(GamepadTest, VibrateStoresClampedSpeedsWhileConnected)
{
    // Before any poll has seen the pad connected, Vibrate leaves the stored speed at 0.
    pad.Vibrate(1.0f, 0.0f);
    EXPECT_EQ(pad.mLeftMotorSpeed, 0);

    Plug(true);
    Poll();
    const struct {
        float left;
        // The stored speed is the value clamped to 0..1, times 65535, with the fraction dropped:
        // 0.5 gives 32767.5, stored as 32767. NaN stores 0 and infinity stores 65535.
        uint16_t speed;
    } cases[] = {
        {0.5f, 32767},
        {1.0f, 65535},
        {2.0f, 65535},
        {-1.0f, 0},
        {0.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 65535},
    };
    for (const auto& c : cases) {
        pad.Vibrate(c.left, 0.25f);
        EXPECT_EQ(pad.mLeftMotorSpeed, c.speed) << c.left;
        EXPECT_EQ(pad.mRightMotorSpeed, c.speed) << c.left;
    }
}

} // namespace
} // namespace Vessin
