#include "engine/memory/poolallocator.h"

#include "engine/assertreport.h"

#include <cstdlib>
#include <cstring>

namespace Vessin {

namespace {

// A free chunk holds the next free chunk's address in its first bytes; chunks of an odd size sit at
// unaligned addresses, so the link is copied, never dereferenced.
void* ReadNext(const void* chunk)
{
    void* next = nullptr;
    std::memcpy(&next, chunk, sizeof(next));
    return next;
}

void WriteNext(void* chunk, void* next)
{
    std::memcpy(chunk, &next, sizeof(next));
}

} // namespace

PoolAllocator::PoolAllocator(std::size_t totalBytes, std::size_t chunkBytes)
    : mBlock(static_cast<char*>(std::malloc(totalBytes))), mChunkSize(chunkBytes)
{
    if (!mBlock) {
        AssertReport(AssertSites::kPoolMallocFailed, "MALLOC FAILED");
        return;
    }
    if (chunkBytes < sizeof(void*)) {
        AssertReport("poolallocator", __LINE__, "Chunk size is smaller than a pointer.");
        return;
    }
    // Pushed front to back, so the chunk at the highest address is handed out first.
    for (std::size_t i = 0; i < totalBytes / chunkBytes; ++i) {
        void* chunk = mBlock + i * chunkBytes;
        WriteNext(chunk, mHead);
        mHead = chunk;
    }
}

PoolAllocator::~PoolAllocator()
{
    std::free(mBlock);
}

void* PoolAllocator::Allocate(std::size_t, std::size_t)
{
    if (!mHead)
        return nullptr;
    void* chunk = mHead;
    mHead = ReadNext(chunk);
    return chunk;
}

void PoolAllocator::Deallocate(void* pointer)
{
    if (!pointer)
        return;
    WriteNext(pointer, mHead);
    mHead = pointer;
}

} // namespace Vessin
