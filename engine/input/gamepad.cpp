/*
 * Turns the platform's raw pad readings into scaled triggers, scaled sticks and per-button edge
 * flags. Update asks the source once per pass and clears flags and durations on a fresh
 * connection. It then scales the raw state, derives triggered, held and released from the button
 * bits, and adds dt to held durations. Press and release queries also wait on the owning input
 * system's step of the pass.
 */
#include "engine/input/gamepad.h"

#include "engine/input/inputsystem.h"

#include <cmath>
#include <iostream>

namespace Vessin {

namespace {

constexpr uint16_t kButtonMasks[Gamepad::kButtonCount] = {
    0x0001, 0x0002, 0x0004, 0x0008, 0x0010, 0x0020, 0x0040,
    0x0080, 0x0100, 0x0200, 0x1000, 0x2000, 0x4000, 0x8000,
};

bool ValidButton(int button)
{
    return button >= 0 && button < Gamepad::kButtonCount;
}

double Trigger(uint8_t value)
{
    // Values up to 30 read as 0, and the rest scales linearly, so 255 reads (255 - 30) / 225 =
    // 1.0.
    return value > 30 ? (value - 30) / 225.0 : 0.0;
}

double Stick(int16_t value)
{
    // Values within ±7499 read as 0. 32767 gives (32767 - 7500) / 25267 = 1.0, while -32768 gives
    // about -1.00004.
    if (value >= -7499 && value <= 7499)
        return 0.0;
    return value > 0 ? (value - 7500) / 25267.0 : (value + 7500) / 25267.0;
}

} // namespace

uint16_t Gamepad::ButtonMask(int button)
{
    return ValidButton(button) ? kButtonMasks[button] : 0;
}

void Gamepad::Update(float dt)
{
    bool wasConnected = mConnected;
    mConnected = mSource && mSource->GetGamepadState(mUserIndex, mRawState);
    if (wasConnected && !mConnected) {
        std::cout << "[Input][Gamepad] Gamepad Disconnected !" << std::endl;
    } else if (!wasConnected && mConnected) {
        std::cout << "[Input][Gamepad] Gamepad Connected !" << std::endl;
        // A new connection clears flags and durations, so nothing from before the disconnect reads
        // as held.
        for (int b = 0; b < kButtonCount; ++b) {
            mHeldDuration[b] = 0.0f;
            mButtons[b] = ButtonFlags{};
        }
    }
    if (!mConnected)
        return;

    mPrevious = mCurrent;
    mCurrent = GamepadState{};
    mCurrent.leftTrigger = Trigger(mRawState.leftTrigger);
    mCurrent.rightTrigger = Trigger(mRawState.rightTrigger);
    mCurrent.buttons = mRawState.buttons;
    mCurrent.leftStickX = Stick(mRawState.thumbLX);
    mCurrent.leftStickY = Stick(mRawState.thumbLY);
    mCurrent.rightStickX = Stick(mRawState.thumbRX);
    mCurrent.rightStickY = Stick(mRawState.thumbRY);
    UpdateButtons();
    UpdateHeldDurations(dt);
}

void Gamepad::UpdateButtons()
{
    for (int b = 0; b < kButtonCount; ++b) {
        bool down = (mCurrent.buttons & kButtonMasks[b]) != 0;
        bool wasHeld = mButtons[b].held;
        // triggered and released last exactly one Update, since each compares the bits with the
        // held flag of the previous call.
        mButtons[b].triggered = down && !wasHeld;
        mButtons[b].released = !down && wasHeld;
        mButtons[b].held = down;
    }
}

void Gamepad::UpdateHeldDurations(float dt)
{
    for (int b = 0; b < kButtonCount; ++b) {
        // A press starts its duration at 0, and it grows by dt in later updates; a released button
        // keeps its last duration.
        if (mButtons[b].triggered)
            mHeldDuration[b] = 0.0f;
        else if (mButtons[b].held)
            mHeldDuration[b] += dt;
    }
}

bool Gamepad::EdgesVisible() const
{
    return !mOwner || mOwner->EdgesVisible();
}

bool Gamepad::isButtonTriggered(int button) const
{
    return ValidButton(button) && EdgesVisible() && mButtons[button].triggered;
}

bool Gamepad::isButtonHeld(int button) const
{
    // Held ignores the step of the pass, so it answers in every fixed step.
    return ValidButton(button) && mButtons[button].held;
}

bool Gamepad::isButtonReleased(int button) const
{
    return ValidButton(button) && EdgesVisible() && mButtons[button].released;
}

float Gamepad::GetButtonHeldDuration(int button) const
{
    return ValidButton(button) ? mHeldDuration[button] : 0.0f;
}

Math::Vector2D Gamepad::GetLeftStick() const
{
    return Math::Vector2D(static_cast<float>(mCurrent.leftStickX),
                          static_cast<float>(mCurrent.leftStickY));
}

Math::Vector2D Gamepad::GetRightStick() const
{
    return Math::Vector2D(static_cast<float>(mCurrent.rightStickX),
                          static_cast<float>(mCurrent.rightStickY));
}

// Only the left amount is used, and both stored motor speeds take it; 0.5 gives 32767.
void Gamepad::Vibrate(float left, float)
{
    if (!mConnected)
        return;
    // A script's NaN would make the conversion undefined; it asks for no vibration.
    float amount = std::isnan(left) ? 0.0f : std::fmin(std::fmax(left, 0.0f), 1.0f);
    uint16_t speed = static_cast<uint16_t>(amount * 65535.0f);
    mLeftMotorSpeed = speed;
    mRightMotorSpeed = speed;
}

} // namespace Vessin
