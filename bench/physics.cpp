#include "bench/bowlbodies.h"
#include "bench/steptime.h"
#include "editor/editorsystem.h"
#include "engine/engine.h"
#include "objects/factory.h"
#include "physics/physicssystem.h"
#include "platform/fakeplatform.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vessin;

// The pieces of an engine that physics reaches through gEngine, playing.
struct PhysicsWorld {
    PhysicsWorld() : engine(platform, std::vector<std::string>{})
    {
        gEngine = &engine;
        engine.mFactory = new Factory(&engine);
        engine.mEditorSystem = new EditorSystem();
        engine.mEditorSystem->playing = true;
        engine.mPhysicsSystem = new PhysicsSystem();
        engine.mPhysicsSystem->Init();
    }
    ~PhysicsWorld()
    {
        delete engine.mPhysicsSystem;
        delete engine.mEditorSystem;
        delete engine.mFactory;
        gEngine = nullptr;
    }

    FakePlatform platform;
    Engine engine;
};

// 600 steps of the bowl scene; "step" is the time per step.
void BowlSteps(benchmark::State& state)
{
    PhysicsWorld world;
    for (auto _ : state) {
        state.PauseTiming();
        BowlScene::Build(world.engine.mFactory->GetLiveScene(), *world.engine.mPhysicsSystem,
                         static_cast<int>(state.range(0)));
        state.ResumeTiming();
        for (int i = 0; i < BowlScene::kSteps; ++i)
            world.engine.mPhysicsSystem->Update(BowlScene::kStep);
    }
    BowlScene::ReportTimePerStep(state);
}
BENCHMARK(BowlSteps)->ArgsProduct({{500, 1000, 2000, 4000}})->Unit(benchmark::kMillisecond);

// One step of a scene of 4000 objects with a transform and no body: what the physics costs a
// scene that does not use it.
void StepWithoutBodies(benchmark::State& state)
{
    PhysicsWorld world;
    Scene& scene = world.engine.mFactory->GetLiveScene();
    for (int i = 0; i < 4000; ++i)
        scene.GetObjectHolder().Get(scene.CreateGameObject())->AddComponent<TransformComponent>();
    for (auto _ : state)
        world.engine.mPhysicsSystem->Update(BowlScene::kStep);
}
BENCHMARK(StepWithoutBodies)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
