/*
 * Checks the translation from SDL keys and mouse buttons to Windows-style virtual-key codes.
 * VirtualKeyFromSdl chooses a code from a scancode and keycode pair. SetGenericModifierKeys copies
 * sided modifier states onto the shared Shift, Ctrl and Alt entries of a 256-entry key array, and
 * the mouse functions map buttons and button masks onto the same array. Each test is a table of
 * inputs with expected codes.
 */
#include "platform/keymap.h"

#include <gtest/gtest.h>

namespace Vessin {
namespace {

// One translation case: the description printed on failure, the SDL pair fed in, and the expected
// virtual-key code, where 0 means none.
struct KeyCase {
    const char* what;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    int key;
};

TEST(KeyMap, MapsScancodeAndKeycodeToVirtualKey)
{
    // Letters follow the keycode when it is a Latin letter, so AZERTY's A on the Q position still
    // gives 'A'; a keycode outside that range, such as 0x430, or a digit-row symbol falls back to
    // the scancode's position. Function keys run contiguously from F1 at 0x70 through F11 at 122
    // (0x7A) to F24 at 0x87, and keypad digits from 0x60 to 0x69.
    const KeyCase cases[] = {
        {"letter, US", SDL_SCANCODE_A, SDLK_a, 'A'},
        {"letter follows the layout (AZERTY A on the Q key)", SDL_SCANCODE_Q, SDLK_a, 'A'},
        {"letter on an OEM position (AZERTY M)", SDL_SCANCODE_SEMICOLON, SDLK_m, 'M'},
        {"non-Latin letter falls back to the position", SDL_SCANCODE_F, 0x430, 'F'},
        {"digit, US", SDL_SCANCODE_1, SDLK_1, '1'},
        {"digit row without digits (AZERTY) keeps the position", SDL_SCANCODE_1, SDLK_AMPERSAND,
         '1'},
        {"zero comes after nine in the scancodes", SDL_SCANCODE_0, '\xe0', '0'},
        {"F1", SDL_SCANCODE_F1, SDLK_F1, 0x70},
        {"F11", SDL_SCANCODE_F11, SDLK_F11, 122},
        {"F12", SDL_SCANCODE_F12, SDLK_F12, 0x7B},
        {"F13", SDL_SCANCODE_F13, SDLK_F13, 0x7C},
        {"F24", SDL_SCANCODE_F24, SDLK_F24, 0x87},
        {"keypad 0", SDL_SCANCODE_KP_0, SDLK_KP_0, 0x60},
        {"keypad 9", SDL_SCANCODE_KP_9, SDLK_KP_9, 0x69},
        {"keypad *", SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, 0x6A},
        {"keypad /", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, 0x6F},
        {"keypad enter is return", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0x0D},
        {"left", SDL_SCANCODE_LEFT, SDLK_LEFT, 0x25},
        {"up", SDL_SCANCODE_UP, SDLK_UP, 0x26},
        {"right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0x27},
        {"down", SDL_SCANCODE_DOWN, SDLK_DOWN, 0x28},
        {"escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0x1B},
        {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, 0x20},
        {"return", SDL_SCANCODE_RETURN, SDLK_RETURN, 0x0D},
        {"delete", SDL_SCANCODE_DELETE, SDLK_DELETE, 0x2E},
        {"OEM 1 (;)", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, 0xBA},
        {"OEM plus (=)", SDL_SCANCODE_EQUALS, SDLK_EQUALS, 0xBB},
        {"OEM comma", SDL_SCANCODE_COMMA, SDLK_COMMA, 0xBC},
        {"OEM minus", SDL_SCANCODE_MINUS, SDLK_MINUS, 0xBD},
        {"OEM period", SDL_SCANCODE_PERIOD, SDLK_PERIOD, 0xBE},
        {"OEM 2 (/)", SDL_SCANCODE_SLASH, SDLK_SLASH, 0xBF},
        {"OEM 3 (`)", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, 0xC0},
        {"OEM 4 ([)", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, 0xDB},
        {"OEM 5 (\\)", SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, 0xDC},
        {"OEM 6 (])", SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, 0xDD},
        {"OEM 7 (')", SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, 0xDE},
        {"OEM 102 (ISO key)", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, 0xE2},
        {"left shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0xA0},
        {"right shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 0xA1},
        {"left ctrl", SDL_SCANCODE_LCTRL, SDLK_LCTRL, 0xA2},
        {"right ctrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, 0xA3},
        {"left alt", SDL_SCANCODE_LALT, SDLK_LALT, 0xA4},
        {"right alt", SDL_SCANCODE_RALT, SDLK_RALT, 0xA5},
        {"left windows key", SDL_SCANCODE_LGUI, SDLK_LGUI, 0x5B},
        {"unknown key has no code", SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, 0},
        {"key without a Windows code", SDL_SCANCODE_KP_XOR, SDLK_KP_XOR, 0},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(VirtualKeyFromSdl(c.scancode, c.keycode), c.key) << c.what;
}

TEST(KeyMap, GenericModifiersFollowEitherSide)
{
    const struct {
        int sideKey;
        int genericKey;
    } cases[] = {
        {0xA0, 0x10}, {0xA1, 0x10}, {0xA2, 0x11}, {0xA3, 0x11}, {0xA4, 0x12}, {0xA5, 0x12},
    };
    for (const auto& c : cases) {
        // Each case starts from a cleared array so only the one sided key is down; the call must
        // set just its generic code to 0x80 and leave the sided entry as it was.
        uint8_t keys[256] = {};
        keys[c.sideKey] = 0x80;
        SetGenericModifierKeys(keys);
        for (int generic : {0x10, 0x11, 0x12})
            EXPECT_EQ(keys[generic], generic == c.genericKey ? 0x80 : 0)
                << c.sideKey << " " << generic;
        EXPECT_EQ(keys[c.sideKey], 0x80);
    }
}

TEST(KeyMap, MouseButtonsAtTheirWindowsCodes)
{
    const struct {
        uint32_t mask;
        int button;
        int key;
    } cases[] = {
        {SDL_BUTTON_LMASK, SDL_BUTTON_LEFT, 1},   {SDL_BUTTON_RMASK, SDL_BUTTON_RIGHT, 2},
        {SDL_BUTTON_MMASK, SDL_BUTTON_MIDDLE, 4}, {SDL_BUTTON_X1MASK, SDL_BUTTON_X1, 5},
        {SDL_BUTTON_X2MASK, SDL_BUTTON_X2, 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VirtualKeyFromSdlButton(c.button), c.key) << "button " << c.button;
        // The full 256-entry scan proves a single-button mask sets exactly one entry; code 3 is
        // not used by any button, since the middle button maps to 4.
        uint8_t keys[256] = {};
        SetMouseButtonKeys(c.mask, keys);
        for (int k = 0; k < 256; ++k)
            EXPECT_EQ(keys[k], k == c.key ? 0x80 : 0) << "mask " << c.mask << " key " << k;
    }
    uint8_t keys[256] = {};
    SetMouseButtonKeys(SDL_BUTTON_LMASK | SDL_BUTTON_X2MASK, keys);
    EXPECT_EQ(keys[1], 0x80);
    EXPECT_EQ(keys[6], 0x80);
    EXPECT_EQ(keys[2], 0);
    // Buttons 0 and 6 lie outside SDL's left-to-X2 range and translate to 0.
    EXPECT_EQ(VirtualKeyFromSdlButton(0), 0);
    EXPECT_EQ(VirtualKeyFromSdlButton(6), 0);
}

} // namespace
} // namespace Vessin
