#pragma once
#include "engine/isystem.h"

namespace Vessin {

// The resource folder tree.
class FileSystem : public ISystem {
public:
    void Init() override;
    void Update(float dt) override;
    void Shutdown() override;
};

} // namespace Vessin
