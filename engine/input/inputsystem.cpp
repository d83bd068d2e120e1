/*
 * Samples keyboard, mouse and gamepads once per pass. Update shifts the key state into mPrevKeys,
 * moves the pending wheel into mWheel and drains the platform's key changes. Only with keyboard
 * focus does it go on to update pads, keys, mouse deltas and held durations. ReadKeys merges the
 * changes so that a short tap makes one edge per pass, and the queries compare mKeys with
 * mPrevKeys, gated by SetStepOfPass.
 */
#include "engine/input/inputsystem.h"

#include "engine/applicationsystem.h"
#include "engine/engine.h"
#include "engine/profilescope.h"
#include "platform/platform.h"

#include <cstring>
#include <iostream>

namespace Vessin {

namespace {

constexpr int kF11 = 122;

} // namespace

InputSystem::InputSystem(Engine* engine) : mEngine(engine)
{
    // Each pad learns its slot number and answers edges through this system's step.
    for (int i = 0; i < kGamepadCount; ++i) {
        mGamepads[i].mUserIndex = static_cast<uint32_t>(i);
        mGamepads[i].SetOwner(this);
    }
}

void InputSystem::Init()
{
    std::cout << "[Input] Initializing !" << std::endl;
    Platform* platform = mEngine ? mEngine->mPlatform : nullptr;
    // The cursor is read here, so the first Update's delta counts only movement since Init.
    if (platform)
        platform->GetCursorClientPosition(mMouseX, mMouseY);
    mPrevMouseX = mMouseX;
    mPrevMouseY = mMouseY;
    MouseDX = 0;
    MouseDY = 0;

    if (platform && platform->HasGamepadSupport()) {
        std::cout << "[Input] XINPUT DLL Found!" << std::endl;
        for (Gamepad& pad : mGamepads)
            pad.SetSource(platform);
    } else {
        std::cout << "[Input][WARNING] XINPUT DLL NOT FOUND! Controller might not be supported !"
                  << std::endl;
    }
}

void InputSystem::Update(float dt)
{
    ProfileScope scope("Input System");
    std::memcpy(mPrevKeys, mKeys, sizeof(mKeys));
    std::memset(mKeys, 0, sizeof(mKeys));
    std::memset(mTapped, 0, sizeof(mTapped));
    mWheel = mWheelPending;
    mWheelPending = 0;

    Platform* platform = mEngine ? mEngine->mPlatform : nullptr;
    uint8_t changes[kKeyCount] = {};
    // Taken also without the focus, so that nothing from that time shows up later.
    if (platform)
        platform->TakeKeyChanges(changes);
    // Without focus, mKeys stays cleared, so every key reads up and a key down last pass reports a
    // release; pads and the mouse keep their last values.
    if (!platform || !platform->HasKeyboardFocus())
        return;

    for (Gamepad& pad : mGamepads)
        pad.Update(dt);

    ReadKeys(*platform, changes);

    mPrevMouseX = mMouseX;
    mPrevMouseY = mMouseY;
    platform->GetCursorClientPosition(mMouseX, mMouseY);
    MouseDX = mMouseX - mPrevMouseX;
    MouseDY = mMouseY - mPrevMouseY;

    for (int k = 0; k < kKeyCount; ++k) {
        if (!Down(mKeys, k))
            continue;
        // The first pass a key is down sets its duration to 0, and each later pass it stays down
        // adds dt.
        if (Down(mPrevKeys, k))
            mHeld[k] += dt;
        else
            mHeld[k] = 0.0f;
    }

    if (KeyTriggered(kF11) && mEngine->mApplicationSystem)
        mEngine->mApplicationSystem->ToggleFullScreen();
}

void InputSystem::Shutdown()
{
    std::cout << "[Input] Shutdown" << std::endl;
}

void InputSystem::ReadKeys(Platform& platform, const uint8_t changes[])
{
    platform.GetKeyboardState(mKeys);
    for (int k = 0; k < kKeyCount; ++k) {
        const bool now = Down(mKeys, k);
        // Take a key up last pass and up now, but with kKeyWentDown in changes: it reads down and
        // tapped, then up next pass. A key down both times with kKeyWentUp reads up now and down
        // next pass.
        const bool down = Down(mPrevKeys, k) ? now && !(changes[k] & kKeyWentUp)
                                             : now || (changes[k] & kKeyWentDown);
        mTapped[k] = down && !now;
        // The low seven bits of the platform's byte are kept; only the top bit, which Down reads,
        // is replaced.
        mKeys[k] = static_cast<uint8_t>((mKeys[k] & 0x7F) | (down ? 0x80 : 0));
    }
}

bool InputSystem::Down(const uint8_t keys[], int key)
{
    return key >= 0 && key < kKeyCount && (keys[key] & 0x80) != 0;
}

bool InputSystem::KeyTriggered(int key) const
{
    return EdgesVisible() && Down(mKeys, key) && !Down(mPrevKeys, key);
}

bool InputSystem::KeyHeld(int key) const
{
    // At a later step, a key that is down only for a tap reads as not held.
    return Down(mKeys, key) && (EdgesVisible() || !mTapped[key]);
}

bool InputSystem::KeyReleased(int key) const
{
    return EdgesVisible() && !Down(mKeys, key) && Down(mPrevKeys, key);
}

float InputSystem::GetKeyHeldDuration(int key) const
{
    return key >= 0 && key < kKeyCount ? mHeld[key] : 0.0f;
}

Gamepad* InputSystem::GetGamepad(int index)
{
    Gamepad* pad = index >= 0 && index < kGamepadCount ? &mGamepads[index] : nullptr;
    // Every call logs the index and the pad's address.
    std::cout << "[Input] Get Gamepad : " << index << " , " << static_cast<const void*>(pad)
              << std::endl;
    return pad;
}

} // namespace Vessin
