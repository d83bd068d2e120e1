#pragma once
#include "engine/isystem.h"

namespace Vessin {

class Engine;

// Keyboard, mouse and gamepads, sampled once per pass with a step.
class InputSystem : public ISystem {
public:
    explicit InputSystem(Engine* engine);
    void Init() override;
    void Update(float dt) override;
    void Shutdown() override;

    int mWheelPending = 0;
    int mWheel = 0;

private:
    Engine* mEngine;
};

} // namespace Vessin
