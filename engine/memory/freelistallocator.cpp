/*
 * Manages one arena from malloc as a singly linked list of free blocks kept in address order. Init
 * turns the whole arena into one free block. Allocate takes the first block that fits size plus
 * header and alignment padding, splitting off the tail when that remains large enough. Deallocate
 * finds the block's start from its header, threads it back in by address and merges it with free
 * neighbours. All bookkeeping goes through the memcpy read and write helpers.
 */
#include "engine/memory/freelistallocator.h"

#include "engine/assertreport.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace Vessin {

FreeListAllocator::FreeBlock FreeListAllocator::ReadFree(const char* block)
{
    FreeBlock value;
    std::memcpy(&value, block, sizeof(value));
    return value;
}

void FreeListAllocator::WriteFree(char* block, const FreeBlock& value)
{
    std::memcpy(block, &value, sizeof(value));
}

FreeListAllocator::Header FreeListAllocator::ReadHeader(const void* pointer)
{
    Header value;
    std::memcpy(&value, static_cast<const char*>(pointer) - kHeaderSize, sizeof(value));
    return value;
}

void FreeListAllocator::WriteHeader(void* pointer, const Header& value)
{
    std::memcpy(static_cast<char*>(pointer) - kHeaderSize, &value, sizeof(value));
}

FreeListAllocator::~FreeListAllocator()
{
    std::free(mStartPtr);
}

void FreeListAllocator::Init(std::size_t totalSize)
{
    // A second Init frees the earlier arena, so pointers handed out before it must no longer be
    // used.
    std::free(mStartPtr);
    mTotalSize = totalSize;
    mStartPtr = static_cast<char*>(std::malloc(totalSize));
    mFreeHead = nullptr;
    // Below 16 bytes no free record fits; the list stays empty and every Allocate returns null.
    if (!mStartPtr || totalSize < kHeaderSize)
        return;
    WriteFree(mStartPtr, FreeBlock{totalSize, nullptr});
    mFreeHead = mStartPtr;
}

void* FreeListAllocator::Allocate(std::size_t size, std::size_t alignment)
{
    if (!mStartPtr)
        AssertReport(AssertSites::kFreeListNotInitialised,
                     "mStartPtr is NULL. Did you forget to call Init()?");
    if (alignment == 0) {
        AssertReport("freelistallocator", __LINE__, "Alignment must be at least 1 byte.");
        return nullptr;
    }
    // The padding is below alignment + 16, so this bound keeps size + padding representable.
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    if (alignment > kMax - kHeaderSize || size > kMax - kHeaderSize - alignment) {
        AssertReport("freelistallocator", __LINE__, "Requested size is too large.");
        return nullptr;
    }

    char* previous = nullptr;
    char* block = mFreeHead;
    std::size_t padding = 0;
    std::size_t needed = 0;
    while (block) {
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(block);
        // Ranges from 1 to alignment, never 0, so an already aligned block moves a full alignment
        // forward.
        padding = alignment - address % alignment;
        if (padding < kHeaderSize) {
            // The smallest distance of at least 16 bytes that lands on the alignment.
            const std::size_t excess = (kHeaderSize - padding) % alignment;
            // Example: alignment 8, address 4 past a multiple of 8. Padding 4, excess 12 % 8 = 4,
            // padding 16 + 8 - 4 = 20, and address + 20 is a multiple of 8.
            padding = excess == 0 ? kHeaderSize : kHeaderSize + alignment - excess;
        }
        needed = size + padding;
        // First fit: the lowest-addressed block that is large enough wins.
        if (ReadFree(block).size >= needed)
            break;
        previous = block;
        block = ReadFree(block).next;
    }
    if (!block)
        return nullptr;

    FreeBlock taken = ReadFree(block);
    const std::size_t rest = taken.size - needed;
    char* next = taken.next;
    if (rest >= kHeaderSize) {
        WriteFree(block + needed, FreeBlock{rest, next});
        next = block + needed;
    } else {
        // Too small to stand alone: the bytes go with the block and come back when it is freed.
        needed = taken.size;
    }
    if (previous)
        WriteFree(previous, FreeBlock{ReadFree(previous).size, next});
    else
        mFreeHead = next;

    char* user = block + padding;
    // The size covers the whole block from its start; the stored padding leaves out the header so
    // Deallocate can step back over both.
    WriteHeader(user, Header{needed, padding - kHeaderSize});
    return user;
}

void FreeListAllocator::Deallocate(void* pointer)
{
    if (!pointer)
        return;
    const Header header = ReadHeader(pointer);
    // Undoes Allocate: user pointer minus header minus stored padding is where the block began.
    char* block = static_cast<char*>(pointer) - kHeaderSize - header.padding;
    FreeBlock freed{header.size, nullptr};

    char* previous = nullptr;
    char* next = mFreeHead;
    // Stops at the first free block above the freed one, keeping the list in address order.
    while (next && next < block) {
        previous = next;
        next = ReadFree(next).next;
    }

    // The merge with the following block comes first, so a merge with the preceding one below
    // takes the combined size.
    if (next && block + freed.size == next) {
        const FreeBlock following = ReadFree(next);
        freed.size += following.size;
        freed.next = following.next;
    } else {
        freed.next = next;
    }

    if (previous) {
        FreeBlock before = ReadFree(previous);
        // Example: a free block at offset 0 of size 64 and the freed one at 64 of size 32 become
        // one block of 96; the freed block's record is never written.
        if (previous + before.size == block) {
            before.size += freed.size;
            before.next = freed.next;
        } else {
            WriteFree(block, freed);
            before.next = block;
        }
        WriteFree(previous, before);
    } else {
        WriteFree(block, freed);
        mFreeHead = block;
    }
}

} // namespace Vessin
