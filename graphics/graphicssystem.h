#pragma once
#include "engine/isystem.h"
#include "graphics/camerasystem.h"

namespace Vessin {

class Engine;

// The renderer: GL context, resources, render passes and the present.
class GraphicsSystem : public ISystem {
public:
    explicit GraphicsSystem(Engine* engine);
    void Init() override;
    void Update(float dt) override;
    void Shutdown() override;

    CameraSystem mCameraSystem;

private:
    Engine* mEngine;
};

} // namespace Vessin
