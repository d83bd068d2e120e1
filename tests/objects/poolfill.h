// Test helper: fills a scene's component pools, for the cases a full pool refuses.
#pragma once
#include "objects/scene.h"

#include <cstdint>

namespace Vessin {

// Creates T components in the scene until only `free` slots of their pool are left.
template <class T> void FillComponentPool(Scene& scene, uint64_t free = 0)
{
    auto& pool = scene.GetComponentHolder<T>();
    while (pool.Size() < pool.GetCapacity() - free)
        pool.Create();
}

} // namespace Vessin
