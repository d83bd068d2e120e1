/*
 * Tests ToXInputState, which turns a ControllerReading of SDL button flags and raw axes into a
 * GamepadRawState with a button bitmask, byte-sized triggers and signed stick values. Each case
 * fills a fresh reading and compares the matching output fields.
 */
#include "platform/gamepadmap.h"

#include <gtest/gtest.h>

namespace Vessin {
namespace {

TEST(GamepadMap, ButtonsTakeTheWindowsPadBits)
{
    const struct {
        SDL_GameControllerButton button;
        uint16_t mask;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 0x0001},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x0002},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x0004},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x0008},
        {SDL_CONTROLLER_BUTTON_START, 0x0010},
        {SDL_CONTROLLER_BUTTON_BACK, 0x0020},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, 0x0040},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 0x0080},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x0100},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0x0200},
        {SDL_CONTROLLER_BUTTON_A, 0x1000},
        {SDL_CONTROLLER_BUTTON_B, 0x2000},
        {SDL_CONTROLLER_BUTTON_X, 0x4000},
        {SDL_CONTROLLER_BUTTON_Y, 0x8000},
        {SDL_CONTROLLER_BUTTON_GUIDE, 0},
        {SDL_CONTROLLER_BUTTON_MISC1, 0},
        {SDL_CONTROLLER_BUTTON_TOUCHPAD, 0},
    };
    // Each mapped button sets one bit and the guide, misc and touchpad buttons set none; the last
    // check shows pressed buttons combine by OR, 0x1000 | 0x0001.
    for (const auto& c : cases) {
        ControllerReading reading;
        reading.buttons[c.button] = true;
        EXPECT_EQ(ToXInputState(reading).buttons, c.mask) << "button " << c.button;
    }
    ControllerReading both;
    both.buttons[SDL_CONTROLLER_BUTTON_A] = true;
    both.buttons[SDL_CONTROLLER_BUTTON_DPAD_UP] = true;
    EXPECT_EQ(ToXInputState(both).buttons, 0x1001);
}

TEST(GamepadMap, TriggersScaleToAByteAndStickYPointsUp)
{
    const struct {
        int16_t sdl;
        int trigger;
        int16_t stickX;
        int16_t stickY;
    } cases[] = {
        {0, 0, 0, 0},
        {-5, 0, -5, 5},
        {129, 1, 129, -129},
        {16384, 128, 16384, -16384},
        {32767, 255, 32767, -32767},
        {-32768, 0, -32768, 32767},
    };
    // Negative trigger values read as 0 and positive ones scale to a byte: 129 gives 1, 16384
    // gives 128, 32767 gives 255. X axes pass through; Y axes change sign, and -32768 gives 32767
    // because 32768 does not fit in int16_t.
    for (const auto& c : cases) {
        ControllerReading reading;
        reading.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] = c.sdl;
        reading.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = c.sdl;
        reading.axes[SDL_CONTROLLER_AXIS_LEFTX] = c.sdl;
        reading.axes[SDL_CONTROLLER_AXIS_LEFTY] = c.sdl;
        reading.axes[SDL_CONTROLLER_AXIS_RIGHTX] = c.sdl;
        reading.axes[SDL_CONTROLLER_AXIS_RIGHTY] = c.sdl;
        // One reading drives both triggers and all four axes, so left and right sides must map
        // alike.
        GamepadRawState state = ToXInputState(reading);
        EXPECT_EQ(state.leftTrigger, c.trigger) << c.sdl;
        EXPECT_EQ(state.rightTrigger, c.trigger) << c.sdl;
        EXPECT_EQ(state.thumbLX, c.stickX) << c.sdl;
        EXPECT_EQ(state.thumbRX, c.stickX) << c.sdl;
        EXPECT_EQ(state.thumbLY, c.stickY) << c.sdl;
        EXPECT_EQ(state.thumbRY, c.stickY) << c.sdl;
    }
}

} // namespace
} // namespace Vessin
