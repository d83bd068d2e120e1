#pragma once
#include "engine/isystem.h"

namespace Vessin {

// Sprite animation playback.
class AnimationSystem : public ISystem {
public:
    void Init() override;
    void Update(float dt) override;
    void Shutdown() override;

    // While clear, the next update steps every active object whatever the simulation gate.
    bool steppedOnce = false;
};

} // namespace Vessin
