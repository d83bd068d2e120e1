// engine/memory/: the pool and free-list allocators behind the object and event pools.
// Includes the standard library, itself and the assertion report only.
#pragma once
#include <cstddef>

namespace Vessin {

// A fixed arena carved into blocks. Allocators run no constructors: callers build their objects
// in the returned memory and destroy them before giving it back.
class IAllocator {
public:
    virtual ~IAllocator() = default;
    // Returns a block of at least size bytes at a multiple of alignment, or null.
    virtual void* Allocate(std::size_t size, std::size_t alignment) = 0;
    virtual void Deallocate(void* pointer) = 0;
};

} // namespace Vessin
