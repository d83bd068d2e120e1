// The engine's pool and free-list allocators against malloc/free, at the engine's chunk sizes.
#include "engine/eventmanager.h"
#include "engine/freelistallocator.h"
#include "engine/poolallocator.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

using Vessin::FreeListAllocator;
using Vessin::PoolAllocator;

namespace {

// Chunk sizes: event subscriptions, resource-tree nodes, prefab records.
const std::vector<long long> kChunkSizes = {
    static_cast<long long>(Vessin::EventManager::HolderChunkSize()), 168, 280};
constexpr int kBatch = 1000;

void PoolAllocateFree(benchmark::State& state)
{
    const std::size_t chunk = static_cast<std::size_t>(state.range(0));
    PoolAllocator pool(chunk * kBatch, chunk);
    for (auto _ : state) {
        void* p = pool.Allocate(chunk, 8);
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

// kBatch blocks taken, then all given back in the order they were taken.
void PoolBatch(benchmark::State& state)
{
    const std::size_t chunk = static_cast<std::size_t>(state.range(0));
    PoolAllocator pool(chunk * kBatch, chunk);
    std::vector<void*> blocks(kBatch);
    for (auto _ : state) {
        for (void*& p : blocks)
            p = pool.Allocate(chunk, 8);
        benchmark::DoNotOptimize(blocks.data());
        for (void* p : blocks)
            pool.Deallocate(p);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void FreeListBatch(benchmark::State& state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    FreeListAllocator arena;
    arena.Init((size + 64) * kBatch);
    std::vector<void*> blocks(kBatch);
    for (auto _ : state) {
        for (void*& p : blocks)
            p = arena.Allocate(size, 16);
        benchmark::DoNotOptimize(blocks.data());
        for (void* p : blocks)
            arena.Deallocate(p);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// The free list with its blocks given back newest first: each release finds its place at once.
void FreeListBatchReverse(benchmark::State& state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    FreeListAllocator arena;
    arena.Init((size + 64) * kBatch);
    std::vector<void*> blocks(kBatch);
    for (auto _ : state) {
        for (void*& p : blocks)
            p = arena.Allocate(size, 16);
        benchmark::DoNotOptimize(blocks.data());
        for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
            arena.Deallocate(*it);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void MallocBatch(benchmark::State& state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    std::vector<void*> blocks(kBatch);
    for (auto _ : state) {
        for (void*& p : blocks)
            p = std::malloc(size);
        benchmark::DoNotOptimize(blocks.data());
        for (void* p : blocks)
            std::free(p);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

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
