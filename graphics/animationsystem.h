#pragma once
#include "engine/isystem.h"

namespace Vessin {

// Sprite animation playback.
class AnimationSystem : public ISystem {
public:
    void Init() override;
    void Update(float dt) override;
    void Shutdown() override;
};

} // namespace Vessin
