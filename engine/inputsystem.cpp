/*
 * Only the wheel is handled: each Update moves the pending count into mWheel and clears it.
 */
#include "engine/inputsystem.h"

namespace Vessin {

InputSystem::InputSystem(Engine* engine) : mEngine(engine) {}

void InputSystem::Init() {}

void InputSystem::Update(float)
{
    mWheel = mWheelPending;
    mWheelPending = 0;
}

void InputSystem::Shutdown() {}

} // namespace Vessin
