#pragma once
#include "engine/isystem.h"

namespace Vessin {

// The engine's event hub.
class EventManager : public ISystem {
public:
    void Update(float dt) override;
    void Shutdown() override;
};

} // namespace Vessin
