#pragma once
#include "engine/memory/iallocator.h"

namespace Vessin {

// Hands out chunks of one fixed size from a last-freed-first list; never grows.
class PoolAllocator : public IAllocator {
public:
    PoolAllocator(std::size_t totalBytes, std::size_t chunkBytes);
    ~PoolAllocator() override;
    PoolAllocator(const PoolAllocator&) = delete;
    PoolAllocator& operator=(const PoolAllocator&) = delete;

    // One chunk, whatever the size and alignment asked (the caller keeps size within the chunk);
    // null when the pool is exhausted.
    void* Allocate(std::size_t size, std::size_t alignment) override;
    // The chunk is handed out again by the next Allocate.
    void Deallocate(void* pointer) override;

    char* mBlock = nullptr;
    std::size_t mChunkSize = 0;
    void* mHead = nullptr;
};

} // namespace Vessin
