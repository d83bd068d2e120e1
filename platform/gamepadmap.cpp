/*
 * Converts an SDL controller reading into the Windows pad state: each pressed button ORs its mask
 * from kButtonBits into one word, the triggers shrink to a byte, and the stick Y axes change sign.
 */
#include "platform/gamepadmap.h"

namespace Vessin {

namespace {

struct ButtonBit {
    SDL_GameControllerButton button;
    uint16_t mask;
};

// Bits 0x0400 and 0x0800 are never set.
constexpr ButtonBit kButtonBits[] = {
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
};

// SDL's triggers run 0 to 32767.
uint8_t TriggerByte(int16_t value)
{
    if (value <= 0)
        return 0;
    // Rounds to nearest in int arithmetic: 32767 gives 255, and 16384 gives (4177920 + 16383) /
    // 32767 = 128.
    return static_cast<uint8_t>((value * 255 + 16383) / 32767);
}

// -32768 has no positive counterpart in 16 bits.
int16_t Flipped(int16_t value)
{
    // Thus 100 becomes -100, and full down, -32768, becomes full up, 32767.
    return value == INT16_MIN ? INT16_MAX : static_cast<int16_t>(-value);
}

} // namespace

GamepadRawState ToXInputState(const ControllerReading& reading)
{
    GamepadRawState state;
    for (const ButtonBit& bit : kButtonBits) {
        if (reading.buttons[bit.button])
            state.buttons = static_cast<uint16_t>(state.buttons | bit.mask);
    }
    state.leftTrigger = TriggerByte(reading.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT]);
    state.rightTrigger = TriggerByte(reading.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT]);
    // The X axes keep SDL's sign; only Y is flipped.
    state.thumbLX = reading.axes[SDL_CONTROLLER_AXIS_LEFTX];
    state.thumbLY = Flipped(reading.axes[SDL_CONTROLLER_AXIS_LEFTY]);
    state.thumbRX = reading.axes[SDL_CONTROLLER_AXIS_RIGHTX];
    state.thumbRY = Flipped(reading.axes[SDL_CONTROLLER_AXIS_RIGHTY]);
    return state;
}

} // namespace Vessin
