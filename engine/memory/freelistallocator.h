#pragma once
#include "engine/memory/iallocator.h"

#include <cstdint>

namespace Vessin {

// Hands out blocks of any size and alignment by first fit from an address-ordered list of free
// blocks, merging neighbours on release; never grows.
//
// A free block starts with {size, next}; a used block is [padding][header][user bytes], the 16-byte
// header {size, padding} standing just before the pointer handed out.
class FreeListAllocator : public IAllocator {
public:
    struct FreeBlock {
        std::uint64_t size;
        char* next;
    };
    struct Header {
        std::uint64_t size;
        std::uint64_t padding;
    };
    static constexpr std::size_t kHeaderSize = 16;
    static_assert(sizeof(Header) == kHeaderSize && sizeof(FreeBlock) == kHeaderSize);

    FreeListAllocator() = default;
    ~FreeListAllocator() override;
    FreeListAllocator(const FreeListAllocator&) = delete;
    FreeListAllocator& operator=(const FreeListAllocator&) = delete;

    // Takes the arena from the C heap as one free block.
    void Init(std::size_t totalSize);

    // Null when no free block fits, when the alignment is 0 or the size cannot be represented.
    void* Allocate(std::size_t size, std::size_t alignment) override;
    void Deallocate(void* pointer) override;

    // Blocks and headers can sit at any address, so they are copied in and out, never dereferenced.
    static FreeBlock ReadFree(const char* block);
    static void WriteFree(char* block, const FreeBlock& value);
    // The header of a block handed out at pointer.
    static Header ReadHeader(const void* pointer);
    static void WriteHeader(void* pointer, const Header& value);

    std::size_t mTotalSize = 0;
    char* mStartPtr = nullptr;
    char* mFreeHead = nullptr;
};

} // namespace Vessin
