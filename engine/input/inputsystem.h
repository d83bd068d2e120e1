// engine/input/: keyboard, mouse and gamepad state read from the platform once per step.
// Includes engine/ and platform/.
#pragma once
#include "engine/input/gamepad.h"
#include "engine/isystem.h"

#include <cstdint>

namespace Vessin {

class Engine;

// Keyboard, mouse and gamepads, sampled once per pass with a step. Keys are Windows virtual-key
// codes; a code outside 0 to 255 reads as up. A press or a release is reported once to each
// consumer: in its first fixed step of the pass, or in its one call when it runs once per pass.
// A key tapped (down and up again) since the last pass is held in that first step only.
class InputSystem : public ISystem {
public:
    static constexpr int kKeyCount = 256;
    static constexpr int kGamepadCount = 4;

    explicit InputSystem(Engine* engine);
    void Init() override;
    void Update(float dt) override;
    void Shutdown() override;

    // The frame loop names the fixed step of the pass that runs next (from 0), and 0 again after
    // the steps; presses, releases and taps answer only at step 0, keys still down in every step.
    void SetStepOfPass(int step) { mStepOfPass = step; }
    bool EdgesVisible() const { return mStepOfPass == 0; }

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
    // The keys of this pass: the state now, except that a key which went down and up again (or
    // up and down) since the last pass, as the platform's changes show, reads as the other state
    // for this pass, so that the tap makes one edge now and the other in the next pass. A key
    // that reads down only for such a tap is marked in mTapped.
    void ReadKeys(Platform& platform, const uint8_t changes[]);

    Engine* mEngine;
    int mStepOfPass = 0;
    bool mTapped[kKeyCount] = {};
};

} // namespace Vessin
