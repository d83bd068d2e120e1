/*
 * Translates SDL keyboard and mouse input into Windows virtual-key codes for a 256-entry key
 * array. Letters, digits and function keys are computed by offset, and other keys are found by a
 * linear search of a position table. Mouse buttons go through a second table, used both to map one
 * button and to mark a whole SDL button mask. The modifier helper reads the left and right
 * entries, so it must run after those are set.
 */
#include "platform/keymap.h"

namespace Vessin {

namespace {

// One scancode and its virtual-key code; a code may appear under more than one scancode, as Return
// and keypad Enter both do.
struct ScancodeKey {
    SDL_Scancode scancode;
    uint8_t key;
};

// Keys that Windows names by position, with the OEM keys as they sit on a US keyboard.
constexpr ScancodeKey kPositionKeys[] = {
    {SDL_SCANCODE_BACKSPACE, 0x08},
    {SDL_SCANCODE_TAB, 0x09},
    {SDL_SCANCODE_CLEAR, 0x0C},
    {SDL_SCANCODE_RETURN, 0x0D},
    {SDL_SCANCODE_KP_ENTER, 0x0D},
    {SDL_SCANCODE_PAUSE, 0x13},
    {SDL_SCANCODE_CAPSLOCK, 0x14},
    {SDL_SCANCODE_ESCAPE, 0x1B},
    {SDL_SCANCODE_SPACE, 0x20},
    {SDL_SCANCODE_PAGEUP, 0x21},
    {SDL_SCANCODE_PAGEDOWN, 0x22},
    {SDL_SCANCODE_END, 0x23},
    {SDL_SCANCODE_HOME, 0x24},
    {SDL_SCANCODE_LEFT, 0x25},
    {SDL_SCANCODE_UP, 0x26},
    {SDL_SCANCODE_RIGHT, 0x27},
    {SDL_SCANCODE_DOWN, 0x28},
    {SDL_SCANCODE_SELECT, 0x29},
    {SDL_SCANCODE_EXECUTE, 0x2B},
    {SDL_SCANCODE_PRINTSCREEN, 0x2C},
    {SDL_SCANCODE_INSERT, 0x2D},
    {SDL_SCANCODE_DELETE, 0x2E},
    {SDL_SCANCODE_HELP, 0x2F},
    {SDL_SCANCODE_LGUI, 0x5B},
    {SDL_SCANCODE_RGUI, 0x5C},
    {SDL_SCANCODE_APPLICATION, 0x5D},
    {SDL_SCANCODE_SLEEP, 0x5F},
    {SDL_SCANCODE_KP_0, 0x60},
    {SDL_SCANCODE_KP_1, 0x61},
    {SDL_SCANCODE_KP_2, 0x62},
    {SDL_SCANCODE_KP_3, 0x63},
    {SDL_SCANCODE_KP_4, 0x64},
    {SDL_SCANCODE_KP_5, 0x65},
    {SDL_SCANCODE_KP_6, 0x66},
    {SDL_SCANCODE_KP_7, 0x67},
    {SDL_SCANCODE_KP_8, 0x68},
    {SDL_SCANCODE_KP_9, 0x69},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A},
    {SDL_SCANCODE_KP_PLUS, 0x6B},
    {SDL_SCANCODE_SEPARATOR, 0x6C},
    {SDL_SCANCODE_KP_MINUS, 0x6D},
    {SDL_SCANCODE_KP_PERIOD, 0x6E},
    {SDL_SCANCODE_KP_DECIMAL, 0x6E},
    {SDL_SCANCODE_KP_DIVIDE, 0x6F},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90},
    {SDL_SCANCODE_SCROLLLOCK, 0x91},
    {SDL_SCANCODE_LSHIFT, 0xA0},
    {SDL_SCANCODE_RSHIFT, 0xA1},
    {SDL_SCANCODE_LCTRL, 0xA2},
    {SDL_SCANCODE_RCTRL, 0xA3},
    {SDL_SCANCODE_LALT, 0xA4},
    {SDL_SCANCODE_RALT, 0xA5},
    {SDL_SCANCODE_AC_BACK, 0xA6},
    {SDL_SCANCODE_AC_FORWARD, 0xA7},
    {SDL_SCANCODE_AC_REFRESH, 0xA8},
    {SDL_SCANCODE_AC_STOP, 0xA9},
    {SDL_SCANCODE_AC_SEARCH, 0xAA},
    {SDL_SCANCODE_AC_BOOKMARKS, 0xAB},
    {SDL_SCANCODE_AC_HOME, 0xAC},
    {SDL_SCANCODE_MUTE, 0xAD},
    {SDL_SCANCODE_VOLUMEDOWN, 0xAE},
    {SDL_SCANCODE_VOLUMEUP, 0xAF},
    {SDL_SCANCODE_AUDIONEXT, 0xB0},
    {SDL_SCANCODE_AUDIOPREV, 0xB1},
    {SDL_SCANCODE_AUDIOSTOP, 0xB2},
    {SDL_SCANCODE_AUDIOPLAY, 0xB3},
    {SDL_SCANCODE_MAIL, 0xB4},
    {SDL_SCANCODE_MEDIASELECT, 0xB5},
    {SDL_SCANCODE_SEMICOLON, 0xBA},
    {SDL_SCANCODE_EQUALS, 0xBB},
    {SDL_SCANCODE_COMMA, 0xBC},
    {SDL_SCANCODE_MINUS, 0xBD},
    {SDL_SCANCODE_PERIOD, 0xBE},
    {SDL_SCANCODE_SLASH, 0xBF},
    {SDL_SCANCODE_GRAVE, 0xC0},
    {SDL_SCANCODE_LEFTBRACKET, 0xDB},
    {SDL_SCANCODE_BACKSLASH, 0xDC},
    {SDL_SCANCODE_NONUSHASH, 0xDC},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD},
    {SDL_SCANCODE_APOSTROPHE, 0xDE},
    {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
};

// One SDL button number and the code it is reported under; both button functions search this table
// by number.
struct ButtonKey {
    int button;
    uint8_t key;
};

// The mouse buttons under the codes Windows reports them as.
constexpr ButtonKey kButtonKeys[] = {
    {SDL_BUTTON_LEFT, VirtualKey::LButton},   {SDL_BUTTON_RIGHT, VirtualKey::RButton},
    {SDL_BUTTON_MIDDLE, VirtualKey::MButton}, {SDL_BUTTON_X1, VirtualKey::XButton1},
    {SDL_BUTTON_X2, VirtualKey::XButton2},
};

} // namespace

// The keycode checks come first, so a letter or digit moved by the layout follows the layout; for
// example, SDLK_c gives 'A' + 2 = 'C'.
uint8_t VirtualKeyFromSdl(SDL_Scancode scancode, SDL_Keycode keycode)
{
    if (keycode >= SDLK_a && keycode <= SDLK_z)
        return static_cast<uint8_t>('A' + (keycode - SDLK_a));
    // Digit keycodes run 0 to 9, so SDLK_7 gives '0' + 7 = '7'.
    if (keycode >= SDLK_0 && keycode <= SDLK_9)
        return static_cast<uint8_t>('0' + (keycode - SDLK_0));
    // Reached only when the keycode is no plain letter or digit; then the key's position decides,
    // so SDL_SCANCODE_D gives 'A' + 3 = 'D'.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<uint8_t>('A' + (scancode - SDL_SCANCODE_A));
    // The scancodes run 1 to 9 and then 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<uint8_t>('1' + (scancode - SDL_SCANCODE_1));
    // Zero sits after 9 among the scancodes, so it needs its own case.
    if (scancode == SDL_SCANCODE_0)
        return '0';
    // F1 to F12 count up from 0x70, so F3 gives 0x72 and F12 gives 0x7B.
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return static_cast<uint8_t>(0x70 + (scancode - SDL_SCANCODE_F1));
    // F13 to F24 resume at 0x7C, directly after F12's code.
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
        return static_cast<uint8_t>(0x7C + (scancode - SDL_SCANCODE_F13));
    // Linear search; the first entry with this scancode wins.
    for (const ScancodeKey& entry : kPositionKeys) {
        if (entry.scancode == scancode)
            return entry.key;
    }
    // Scancodes matched by no rule and absent from the table have no code.
    return 0;
}

// The array must hold 256 entries. Each generic entry becomes the bitwise OR of its two sides, so
// 0x80 on either side makes the generic code read down.
void SetGenericModifierKeys(uint8_t keys[256])
{
    keys[VirtualKey::Shift] = keys[VirtualKey::LShift] | keys[VirtualKey::RShift];
    keys[VirtualKey::Control] = keys[VirtualKey::LControl] | keys[VirtualKey::RControl];
    keys[VirtualKey::Menu] = keys[VirtualKey::LMenu] | keys[VirtualKey::RMenu];
}

// Any number not in the table gives 0.
uint8_t VirtualKeyFromSdlButton(int button)
{
    for (const ButtonKey& entry : kButtonKeys) {
        if (entry.button == button)
            return entry.key;
    }
    return 0;
}

// Only sets entries to 0x80 and never clears any, so a button outside the mask keeps whatever the
// array already held; SDL_BUTTON(n) is the mask bit of button n.
void SetMouseButtonKeys(uint32_t sdlButtons, uint8_t keys[256])
{
    for (const ButtonKey& entry : kButtonKeys) {
        if (sdlButtons & SDL_BUTTON(entry.button))
            keys[entry.key] = 0x80;
    }
}

} // namespace Vessin
