// engine/input/: keyboard, mouse and gamepad state read from the platform once per step.
// Includes engine/ and platform/.
#pragma once
#include "engine/input/gamepad.h"
#include "engine/isystem.h"

#include <cstdint>

namespace Vessin {

class Engine;

// Keyboard, mouse and gamepads, sampled once per pass with a step. Keys are Windows virtual-key
// codes; a code outside 0 to 255 reads as up.
class InputSystem : public ISystem {
public:
    static constexpr int kKeyCount = 256;
    static constexpr int kGamepadCount = 4;

    explicit InputSystem(Engine* engine);
    void Init() override;
    void Update(float dt) override;
    void Shutdown() override;

    bool KeyTriggered(int key) const;
    bool KeyHeld(int key) const;
    bool KeyReleased(int key) const;
    float GetKeyHeldDuration(int key) const;
    // Null for an index outside 0 to 3.
    Gamepad* GetGamepad(int index);

    int mWheelPending = 0;
    int mWheel = 0;
    int MouseDX = 0;
    int MouseDY = 0;
    int mMouseX = 0;
    int mMouseY = 0;
    int mPrevMouseX = 0;
    int mPrevMouseY = 0;
    uint8_t mKeys[kKeyCount] = {};
    uint8_t mPrevKeys[kKeyCount] = {};
    float mHeld[kKeyCount] = {};
    Gamepad mGamepads[kGamepadCount];

private:
    static bool Down(const uint8_t keys[], int key);

    Engine* mEngine;
};

} // namespace Vessin
