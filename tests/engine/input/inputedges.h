#pragma once
// Short strings of what the input system answers, for tables of expected edges.
#include "engine/input/gamepad.h"
#include "engine/input/inputsystem.h"

#include <string>

namespace Vessin {

// What the input system answers for a key: T triggered, H held, R released.
inline std::string KeyEdges(const InputSystem& input, int key)
{
    return std::string(input.KeyTriggered(key) ? "T" : "") + (input.KeyHeld(key) ? "H" : "") +
           (input.KeyReleased(key) ? "R" : "");
}

// The same for a pad's button.
inline std::string PadEdges(const Gamepad& pad, int button)
{
    return std::string(pad.isButtonTriggered(button) ? "T" : "") +
           (pad.isButtonHeld(button) ? "H" : "") + (pad.isButtonReleased(button) ? "R" : "");
}

} // namespace Vessin
