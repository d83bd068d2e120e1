#pragma once
#include "engine/math/vector2d.h"
#include "platform/platform.h"

#include <cstdint>

namespace Vessin {

class InputSystem;

// Values as scripts pass them; the names stay scoped so that A, X, UP and the rest stay free.
enum class EGAMEPAD_BUTTON : int {
    UP = 0,
    DOWN = 1,
    LEFT = 2,
    RIGHT = 3,
    START = 4,
    BACK = 5,
    LSTICK = 6,
    RSTICK = 7,
    LB = 8,
    RB = 9,
    A = 10,
    B = 11,
    X = 12,
    Y = 13
};

// One pad reading: the button bits, triggers in [0, 1] and sticks in about [-1, 1].
struct GamepadState {
    uint16_t buttons = 0;
    double leftTrigger = 0.0;
    double rightTrigger = 0.0;
    double leftStickX = 0.0;
    double leftStickY = 0.0;
    double rightStickX = 0.0;
    double rightStickY = 0.0;
};

// One pad slot: polled once per sampling pass, answers edge-detected button queries.
class Gamepad {
public:
    static constexpr int kButtonCount = 14;

    struct ButtonFlags {
        bool triggered = false;
        bool held = false;
        bool released = false;
    };

    // The pad state is read from the platform; null reports the pad as not connected.
    void SetSource(Platform* source) { mSource = source; }
    // The input system whose step of the pass decides when presses and releases answer; a pad
    // without one answers them whenever asked.
    void SetOwner(const InputSystem* owner) { mOwner = owner; }

    void Update(float dt);
    void UpdateButtons();
    void UpdateHeldDurations(float dt);

    bool isConnected() const { return mConnected; }
    // A button outside EGAMEPAD_BUTTON reads as not pressed.
    bool isButtonTriggered(int button) const;
    bool isButtonHeld(int button) const;
    bool isButtonReleased(int button) const;
    float GetButtonHeldDuration(int button) const;
    double GetLeftTrigger() const { return mCurrent.leftTrigger; }
    double GetRightTrigger() const { return mCurrent.rightTrigger; }
    Math::Vector2D GetLeftStick() const;
    Math::Vector2D GetRightStick() const;
    void Vibrate(float left, float right);

    // The pad's button bit of each EGAMEPAD_BUTTON value.
    static uint16_t ButtonMask(int button);

    GamepadState mPrevious;
    GamepadState mCurrent;
    float mHeldDuration[kButtonCount] = {};
    ButtonFlags mButtons[kButtonCount] = {};
    uint32_t mUserIndex = 0;
    bool mConnected = false;
    uint16_t mLeftMotorSpeed = 0;
    uint16_t mRightMotorSpeed = 0;
    GamepadRawState mRawState;

private:
    bool EdgesVisible() const;

    Platform* mSource = nullptr;
    const InputSystem* mOwner = nullptr;
};

} // namespace Vessin
