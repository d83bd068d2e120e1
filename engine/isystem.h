#pragma once

namespace Vessin {

// The contract of every engine system; each operation does nothing unless a system overrides it.
class ISystem {
public:
    virtual ~ISystem() = default;
    virtual void Init() {}
    virtual void PostInit() {}
    virtual void Update(float dt) { (void)dt; }
    virtual void Shutdown() {}
};

} // namespace Vessin
