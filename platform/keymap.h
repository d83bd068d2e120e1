#pragma once
#include <SDL_keycode.h>
#include <SDL_mouse.h>
#include <SDL_scancode.h>

#include <cstdint>

namespace Vessin {

// Windows virtual-key codes that the key array needs by name.
namespace VirtualKey {
constexpr uint8_t LButton = 0x01;
constexpr uint8_t RButton = 0x02;
constexpr uint8_t MButton = 0x04;
constexpr uint8_t XButton1 = 0x05;
constexpr uint8_t XButton2 = 0x06;
constexpr uint8_t Shift = 0x10;
constexpr uint8_t Control = 0x11;
constexpr uint8_t Menu = 0x12;
constexpr uint8_t LShift = 0xA0;
constexpr uint8_t RShift = 0xA1;
constexpr uint8_t LControl = 0xA2;
constexpr uint8_t RControl = 0xA3;
constexpr uint8_t LMenu = 0xA4;
constexpr uint8_t RMenu = 0xA5;
} // namespace VirtualKey

// The virtual-key code of one key, 0 for a key without one. Letters and digits follow the
// layout (the keycode) and fall back to the key's position (the scancode), as Windows does for
// layouts whose letter keys produce other characters; every other key goes by its position.
uint8_t VirtualKeyFromSdl(SDL_Scancode scancode, SDL_Keycode keycode);

// Sets the generic Shift, Ctrl and Alt codes from their left and right codes.
void SetGenericModifierKeys(uint8_t keys[256]);

// The virtual-key code of an SDL mouse button number, 0 for a button without one.
uint8_t VirtualKeyFromSdlButton(int button);

// Marks the mouse buttons of an SDL button mask at the codes Windows reports them under.
void SetMouseButtonKeys(uint32_t sdlButtons, uint8_t keys[256]);

} // namespace Vessin
