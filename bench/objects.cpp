#include "objects/scene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace Vessin;

// Just under both pool capacities (8192 objects, 4096 components of a class): a pool that has been
// full writes the limit report on every later creation.
constexpr int kObjects = 8000;
constexpr int kHierarchy = 4096;

// One factory pass's bookkeeping: the ages and the component free lists.
void FactoryPasses(Scene& scene, int passes)
{
    for (int i = 0; i < passes; ++i)
        scene.GetObjectHolder().AgeFreeIds();
    scene.RebuildFreeLists();
}

// Creates and removes 8000 objects, each with a transform, a sprite and a rigid body, in two halves
// of 4000 with a free-list rebuild between them, removing oldest first. The first half of every round after the first reuses the ids freed a round before.
void CreateAndRemoveObjects(benchmark::State& state)
{
    auto scene = std::make_unique<Scene>("");
    std::vector<int32_t> ids(kObjects / 2);
    for (auto _ : state) {
        for (int half = 0; half < 2; ++half) {
            for (int32_t& id : ids) {
                id = scene->CreateGameObject();
                GameObject& object = *scene->GetObjectHolder().Get(id);
                object.AddComponent<TransformComponent>();
                object.AddComponent<SpriteComponent>();
                object.AddComponent<RigidbodyComponent>();
            }
            for (int32_t id : ids)
                scene->RemoveGameObject(id);
            scene->RebuildFreeLists();
        }
        state.PauseTiming();
        FactoryPasses(*scene, ObjectHolder::kReuseAge + 1);
        state.ResumeTiming();
    }
    if (scene->GetObjectHolder().Size() != static_cast<std::size_t>(kObjects))
        state.SkipWithError("the pools did not recycle");
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(CreateAndRemoveObjects)->Unit(benchmark::kMillisecond);

// The world matrix of every transform of a tree of 4096 objects with four children per object
// (depth 6), each with its own translation, rotation and scale.
void WorldMatricesOfHierarchy(benchmark::State& state)
{
    auto scene = std::make_unique<Scene>("");
    std::vector<TransformComponent*> transforms;
    for (int i = 0; i < kHierarchy; ++i) {
        GameObject& object = *scene->GetObjectHolder().Get(scene->CreateGameObject());
        TransformComponent* transform = object.AddComponent<TransformComponent>();
        transform->position = {static_cast<float>(i % 7), static_cast<float>(i % 5), 0.0f};
        transform->rotation = {0.0f, 0.0f, static_cast<float>(i % 360)};
        transform->scale = {1.01f, 0.99f, 1.0f};
        if (i > 0) {
            GameObject& parent = *scene->GetObjectHolder().Get((i - 1) / 4);
            parent.AddChild(object.GetID());
            object.SetParent(parent.GetID());
        }
        transforms.push_back(transform);
    }
    for (auto _ : state) {
        for (TransformComponent* transform : transforms)
            benchmark::DoNotOptimize(transform->GetWorldMatrix());
    }
    state.SetItemsProcessed(state.iterations() * kHierarchy);
}
BENCHMARK(WorldMatricesOfHierarchy)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
