// The engine's pool and free-list allocators against malloc/free, at the engine's chunk sizes.
#include "engine/events/eventmanager.h"
#include "engine/memory/freelistallocator.h"
#include "engine/memory/poolallocator.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

using Vessin::FreeListAllocator;
using Vessin::PoolAllocator;

namespace {

// Chunk sizes: event subscriptions, resource-tree nodes, prefab records.
const std::vector<long long> kChunkSizes = {
    static_cast<long long>(Vessin::EventManager::HolderChunkSize()), 168, 280};
// Each batch takes this many blocks at once, and the pools below are sized from it so that a whole
// batch fits.
constexpr int kBatch = 1000;

void PoolAllocateFree(benchmark::State& state)
{
    const std::size_t chunk = static_cast<std::size_t>(state.range(0));
    // The pool gets chunk * kBatch bytes in chunk-sized blocks, e.g. 168 * 1000 = 168000 bytes;
    // this run holds only one block at a time.
    PoolAllocator pool(chunk * kBatch, chunk);
    for (auto _ : state) {
        void* p = pool.Allocate(chunk, 8);
        // Keeps the compiler from dropping the allocation as unused, so the pair is really
        // measured.
        benchmark::DoNotOptimize(p);
        pool.Deallocate(p);
    }
}

void MallocFree(benchmark::State& state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        void* p = std::malloc(size);
        benchmark::DoNotOptimize(p);
        std::free(p);
    }
}

// kBatch blocks taken, then all given back: in the order they were taken, or newest first.
template <class Allocate, class Release>
void Batch(benchmark::State& state, Allocate allocate, Release release, bool newestFirst)
{
    // Made once outside the timed loop, so the vector's own allocation is never counted.
    std::vector<void*> blocks(kBatch);
    for (auto _ : state) {
        for (void*& p : blocks)
            p = allocate();
        benchmark::DoNotOptimize(blocks.data());
        if (newestFirst) {
            for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
                release(*it);
        } else {
            for (void* p : blocks)
                release(p);
        }
    }
    // Counts every block taken, so the reported rate is allocate-and-release pairs per second.
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void PoolBatch(benchmark::State& state)
{
    const std::size_t chunk = static_cast<std::size_t>(state.range(0));
    // Same sizing as the single-block run, but here all kBatch blocks are live together, so the
    // pool is filled to the last block.
    PoolAllocator pool(chunk * kBatch, chunk);
    Batch(
        state, [&] { return pool.Allocate(chunk, 8); }, [&](void* p) { pool.Deallocate(p); },
        false);
}

void FreeListBatchIn(benchmark::State& state, bool newestFirst)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    FreeListAllocator arena;
    // Each block gets 64 bytes of slack beyond its payload, e.g. 280-byte blocks give (280 + 64) *
    // 1000 = 344000 bytes, so a full batch at 16-byte alignment fits.
    arena.Init((size + 64) * kBatch);
    Batch(
        state, [&] { return arena.Allocate(size, 16); }, [&](void* p) { arena.Deallocate(p); },
        newestFirst);
}

void FreeListBatch(benchmark::State& state)
{
    FreeListBatchIn(state, false);
}

// Given back newest first: each release finds its place at once.
void FreeListBatchReverse(benchmark::State& state)
{
    FreeListBatchIn(state, true);
}

void MallocBatch(benchmark::State& state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    Batch(
        state, [&] { return std::malloc(size); }, [](void* p) { std::free(p); }, false);
}

// Registers one run per size in kChunkSizes, so each benchmark below runs three times.
void ForEachChunkSize(benchmark::internal::Benchmark* b)
{
    for (long long size : kChunkSizes)
        b->Arg(size);
}

} // namespace

BENCHMARK(PoolAllocateFree)->Apply(ForEachChunkSize);
BENCHMARK(MallocFree)->Apply(ForEachChunkSize);
BENCHMARK(PoolBatch)->Apply(ForEachChunkSize);
BENCHMARK(FreeListBatch)->Apply(ForEachChunkSize);
BENCHMARK(FreeListBatchReverse)->Apply(ForEachChunkSize);
BENCHMARK(MallocBatch)->Apply(ForEachChunkSize);

BENCHMARK_MAIN();
