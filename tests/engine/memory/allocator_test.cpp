/*
 * Tests a fixed-size pool and a free-list arena by reading their internal members. The pool keeps
 * its free chunks in a linked list stored inside the chunks themselves and hands them out
 * last-freed first. The arena puts a 16-byte header before each pointer it returns and keeps its
 * free blocks in a list, which FreeBlocks reads back as offsets and sizes. The tests check exact
 * layouts, then check that freeing in any order merges everything back into one block. Requests
 * that cannot be served return null, and bad arguments also write a report to standard error.
 */
#include "engine/memory/freelistallocator.h"
#include "engine/memory/poolallocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

using Vessin::FreeListAllocator;
using Vessin::PoolAllocator;

namespace {

// Gives the pointer as an integer, so alignment can be checked with the remainder.
std::uintptr_t Address(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

} // namespace

TEST(PoolAllocator, HandsOutChunksFromTheEndOfTheBlockUntilExhausted)
{
    PoolAllocator pool(48000, 24);
    for (std::size_t i = 0; i < 2000; ++i) {
        void* chunk = pool.Allocate(24, 1);
        // The first request gets the last chunk, at offset 1999 * 24 = 47976, and each later
        // request gets the chunk before it.
        ASSERT_EQ(chunk, pool.mBlock + (1999 - i) * 24) << "request " << i;
        // Filling each chunk overwrites whatever the pool stored there, so later requests must not
        // rely on chunks already handed out.
        std::memset(chunk, 0xAB, 24);
    }
    // 48000 / 24 is exactly 2000 chunks, so the 2001st request and any after it get null.
    EXPECT_EQ(pool.Allocate(24, 1), nullptr);
    EXPECT_EQ(pool.Allocate(24, 1), nullptr);
}

TEST(PoolAllocator, LastFreedChunkComesBackFirst)
{
    PoolAllocator pool(10 * 40, 40);
    std::vector<void*> chunks;
    for (int i = 0; i < 10; ++i)
        chunks.push_back(pool.Allocate(40, 8));
    EXPECT_EQ(pool.Allocate(40, 8), nullptr);

    pool.Deallocate(chunks[3]);
    pool.Deallocate(chunks[7]);
    pool.Deallocate(chunks[0]);
    // Chunks freed in the order 3, 7, 0 come back as 0, 7, 3.
    EXPECT_EQ(pool.Allocate(40, 8), chunks[0]);
    EXPECT_EQ(pool.Allocate(40, 8), chunks[7]);
    EXPECT_EQ(pool.Allocate(40, 8), chunks[3]);
    EXPECT_EQ(pool.Allocate(40, 8), nullptr);
}

TEST(PoolAllocator, UnevenChunksAndNullAreSafe)
{
    // 13-byte chunks put the free-list links at unaligned addresses; the remainder is never used.
    PoolAllocator pool(13 * 5 + 7, 13);
    pool.Deallocate(nullptr);
    std::vector<void*> chunks;
    while (void* chunk = pool.Allocate(13, 1))
        chunks.push_back(chunk);
    // 72 bytes hold five 13-byte chunks (65 bytes), and the 7 bytes left over never form a sixth.
    ASSERT_EQ(chunks.size(), 5u);
    for (void* chunk : chunks)
        pool.Deallocate(chunk);
    // Freed in allocation order, the last one freed is the first one reused.
    EXPECT_EQ(pool.Allocate(13, 1), chunks.back());
}

TEST(PoolAllocator, ChunksTooSmallForTheLinkAreRefused)
{
    testing::internal::CaptureStderr();
    // A 4-byte chunk is refused when the pool is built, with a report on standard error.
    PoolAllocator pool(64, 4);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("File:\npoolallocator\n"), std::string::npos) << report;
    EXPECT_EQ(pool.Allocate(4, 1), nullptr);
}

namespace {

// The free list as (offset, size) pairs in list order.
std::vector<std::pair<std::size_t, std::size_t>> FreeBlocks(const FreeListAllocator& arena)
{
    std::vector<std::pair<std::size_t, std::size_t>> blocks;
    // Follows each block's stored next link from mFreeHead, recording its offset from mStartPtr
    // and its stored size.
    for (char* block = arena.mFreeHead; block; block = FreeListAllocator::ReadFree(block).next)
        blocks.emplace_back(block - arena.mStartPtr, FreeListAllocator::ReadFree(block).size);
    return blocks;
}

using Blocks = std::vector<std::pair<std::size_t, std::size_t>>;

} // namespace

TEST(FreeListAllocator, FirstAllocationLayout)
{
    FreeListAllocator arena;
    arena.Init(1000);
    ASSERT_EQ(Address(arena.mStartPtr) % 16, 0u);

    void* p = arena.Allocate(100, 16);
    EXPECT_EQ(p, arena.mStartPtr + 16);
    const FreeListAllocator::Header header = FreeListAllocator::ReadHeader(p);
    // The size counts the 16 header bytes plus the 100 requested, and the other 884 bytes stay
    // free from offset 116.
    EXPECT_EQ(header.size, 116u);
    EXPECT_EQ(header.padding, 0u);
    EXPECT_EQ(FreeBlocks(arena), (Blocks{{116, 884}}));

    // The next block starts at offset 116 (4 past a multiple of 16): the smallest distance of at
    // least 16 that lands on 16 is 28; alignment 1 always pads by exactly 16.
    void* q = arena.Allocate(10, 16);
    EXPECT_EQ(q, arena.mStartPtr + 144);
    // Padding is the distance beyond the header, 28 - 16 = 12, so this block spans 116 to 144 + 10
    // = 154.
    EXPECT_EQ(FreeListAllocator::ReadHeader(q).padding, 12u);
    void* r = arena.Allocate(3, 1);
    EXPECT_EQ(r, arena.mStartPtr + 154 + 16);
    // The next block starts at 154 and needs no padding, so 16 + 3 = 19 bytes are recorded.
    EXPECT_EQ(FreeListAllocator::ReadHeader(r).size, 19u);
    EXPECT_EQ(FreeListAllocator::ReadHeader(r).padding, 0u);
}

TEST(FreeListAllocator, EveryFreeOrderReturnsTheWholeArena)
{
    struct Case {
        const char* name;
        std::size_t arenaSize;
        std::vector<std::pair<std::size_t, std::size_t>> requests; // (size, alignment)
        std::vector<int> freeOrder;
    };
    const std::vector<Case> cases = {
        {"forward", 1000, {{100, 16}, {37, 8}, {64, 64}, {5, 1}}, {0, 1, 2, 3}},
        {"reverse", 1000, {{100, 16}, {37, 8}, {64, 64}, {5, 1}}, {3, 2, 1, 0}},
        {"interleaved", 2000, {{10, 4}, {200, 16}, {33, 1}, {90, 32}, {1, 2}}, {0, 2, 4, 1, 3}},
        {"middle first", 2000, {{10, 4}, {200, 16}, {33, 1}, {90, 32}, {1, 2}}, {2, 1, 3, 0, 4}},
        // 116 bytes, then 28 of padding and 856 bytes end exactly at the arena's end.
        {"ends at the arena end", 1000, {{100, 16}, {856, 16}}, {0, 1}},
        {"ends at the arena end, last freed first", 1000, {{100, 16}, {856, 16}}, {1, 0}},
        // 8 bytes would remain after the second block: too few to stand alone.
        {"small remainder", 1000, {{100, 16}, {848, 16}}, {1, 0}},
        // Alignments that are not powers of two, as commands aligned to their own size.
        {"odd alignments", 4000, {{72, 72}, {40, 40}, {72, 72}, {24, 24}}, {1, 3, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeListAllocator arena;
        arena.Init(c.arenaSize);
        std::vector<char*> blocks;
        for (auto [size, alignment] : c.requests) {
            char* p = static_cast<char*>(arena.Allocate(size, alignment));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(Address(p) % alignment, 0u);
            // Each pointer keeps at least 16 bytes before it for its header.
            EXPECT_GE(p - arena.mStartPtr, 16);
            EXPECT_LE(p + size, arena.mStartPtr + c.arenaSize);
            // If blocks overlapped, writing a whole block would corrupt a neighbour's header or
            // the free list.
            std::memset(p, 0x5A, size);
            blocks.push_back(p);
        }
        for (int index : c.freeOrder)
            arena.Deallocate(blocks[index]);
        // Freed blocks must merge with their neighbours, and in the small remainder case the final
        // block also takes back the 8 bytes past 116 + 28 + 848 = 992.
        EXPECT_EQ(FreeBlocks(arena), (Blocks{{0, c.arenaSize}}));
    }
}

TEST(FreeListAllocator, RandomUseNeverOverlapsAndEndsWhole)
{
    constexpr std::size_t kArena = 64 * 1024;
    FreeListAllocator arena;
    arena.Init(kArena);
    // A fixed seed gives the same requests and frees on every run.
    std::mt19937 random(12345);
    struct Live {
        char* p;
        std::size_t size;
        unsigned char fill;
    };
    std::vector<Live> live;
    for (int step = 0; step < 4000; ++step) {
        // Roughly two steps in three allocate, and an empty live list always does.
        if (live.empty() || random() % 3 != 0) {
            const std::size_t size = random() % 300;
            const std::size_t alignment = std::size_t{1} << (random() % 7);
            char* p = static_cast<char*>(arena.Allocate(size, alignment));
            if (!p)
                continue;
            ASSERT_EQ(Address(p) % alignment, 0u);
            ASSERT_GE(p, arena.mStartPtr + 16);
            ASSERT_LE(p + size, arena.mStartPtr + kArena);
            const unsigned char fill = static_cast<unsigned char>(step);
            std::memset(p, fill, size);
            live.push_back({p, size, fill});
        } else {
            const std::size_t index = random() % live.size();
            const Live block = live[index];
            // Nothing else wrote over this block while it was in use.
            for (std::size_t i = 0; i < block.size; ++i)
                ASSERT_EQ(static_cast<unsigned char>(block.p[i]), block.fill);
            arena.Deallocate(block.p);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }
    // The survivors are freed in random order and must still merge into one block.
    std::shuffle(live.begin(), live.end(), random);
    for (const Live& block : live)
        arena.Deallocate(block.p);
    EXPECT_EQ(FreeBlocks(arena), (Blocks{{0, kArena}}));
}

TEST(FreeListAllocator, RefusesWhatCannotBeServed)
{
    FreeListAllocator arena;
    arena.Init(256);
    // Exhaustion: the padding counts against the block.
    EXPECT_EQ(arena.Allocate(241, 1), nullptr);
    void* whole = arena.Allocate(240, 1);
    EXPECT_NE(whole, nullptr);
    EXPECT_EQ(arena.Allocate(0, 1), nullptr);
    arena.Deallocate(whole);
    arena.Deallocate(nullptr);
    EXPECT_EQ(FreeBlocks(arena), (Blocks{{0, 256}}));

    testing::internal::CaptureStderr();
    // Alignment 0, a size that overflows once the 16 header bytes are added, and alignment
    // SIZE_MAX are each refused with one report, and none of them changes the free list.
    EXPECT_EQ(arena.Allocate(8, 0), nullptr);
    EXPECT_EQ(arena.Allocate(SIZE_MAX - 8, 16), nullptr);
    EXPECT_EQ(arena.Allocate(8, SIZE_MAX), nullptr);
    const std::string reports = testing::internal::GetCapturedStderr();
    std::size_t count = 0;
    // Counts every occurrence of the report heading, so exactly one report per bad request is
    // expected.
    for (std::size_t at = reports.find("File:\nfreelistallocator\n"); at != std::string::npos;
         at = reports.find("File:\nfreelistallocator\n", at + 1))
        ++count;
    EXPECT_EQ(count, 3u) << reports;
    EXPECT_EQ(FreeBlocks(arena), (Blocks{{0, 256}}));
}

TEST(FreeListAllocator, WithoutInitReportsAndReturnsNull)
{
    FreeListAllocator arena;
    testing::internal::CaptureStderr();
    // Allocate before Init returns null and writes the whole report to standard error.
    EXPECT_EQ(arena.Allocate(16, 8), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "File:\nfreelistallocator\nLine Number:\n38\nMessage:\n"
              "mStartPtr is NULL. Did you forget to call Init()?\n\n");
}
