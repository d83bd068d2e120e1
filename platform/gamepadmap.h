#pragma once
#include "platform/platform.h"

#include <SDL_gamecontroller.h>

#include <cstdint>

namespace Vessin {

// One game controller's readings as SDL gives them, indexed by SDL's button and axis enums.
struct ControllerReading {
    bool buttons[SDL_CONTROLLER_BUTTON_MAX] = {};
    int16_t axes[SDL_CONTROLLER_AXIS_MAX] = {};
};

// The readings in the Windows pad API's shape: its button bits, triggers 0 to 255 and stick Y
// growing upward (SDL's grows downward).
GamepadRawState ToXInputState(const ControllerReading& reading);

} // namespace Vessin
