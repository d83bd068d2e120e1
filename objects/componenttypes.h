#pragma once

// The component classes by number. The value is the component's bit in its object's component
// mask and selects the scene pool that holds it, so it must never change for a class.
enum COMPONENT_TYPES {
    TRANSFORM = 0,
    SPRITE = 1,
    RIGIDBODY = 2,
    SCRIPT = 3,
    CAMERA = 4,
    NEW_SPRITE_ANIMATION = 5,
    UI = 6,
    UI_TEXT = 7,
    AI_STATE = 8,
    AI_NAVIGATION = 9,
    DIRECTIONAL_LIGHT = 10,
    AUDIO_SOURCE = 11
};
