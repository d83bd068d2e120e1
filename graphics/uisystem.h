#pragma once
#include "engine/isystem.h"

namespace Vessin {

// Turns the mouse into the UI objects' script callbacks.
class UISystem : public ISystem {
public:
    void Init() override;
    void Update(float dt) override;
};

} // namespace Vessin
