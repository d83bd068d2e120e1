// physics/: rigid bodies, shapes, collision tests and the physics step.
// Includes engine/ and objects/; the simulation gate comes from the engine.
#pragma once
#include "engine/isystem.h"

namespace Vessin {

// 2D rigid-body simulation of the live scene.
class PhysicsSystem : public ISystem {
public:
    void Init() override;
    void Update(float dt) override;
};

} // namespace Vessin
