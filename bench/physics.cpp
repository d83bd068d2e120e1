#include "bench/bowlscene.h"
#include "editor/editorsystem.h"
#include "engine/engine.h"
#include "objects/factory.h"
#include "objects/scene.h"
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

    RigidbodyComponent& AddBody(Physics::Collider collider, float x, float y, float width,
                                float height, float degrees)
    {
        Scene& scene = engine.mFactory->GetLiveScene();
        GameObject& object = *scene.GetObjectHolder().Get(scene.CreateGameObject());
        TransformComponent& transform = *object.AddComponent<TransformComponent>();
        transform.position = glm::vec3(x, y, 0.0f);
        transform.scale = glm::vec3(width, height, 1.0f);
        transform.rotation.z = degrees;
        RigidbodyComponent& body = *object.AddComponent<RigidbodyComponent>();
        body.mCollider = collider;
        return body;
    }

    void Build(int bodies)
    {
        Scene& scene = engine.mFactory->GetLiveScene();
        scene.GetObjectHolder().Clear();
        scene.ClearComponents();
        for (const BowlScene::Wall& wall : BowlScene::Walls(bodies)) {
            RigidbodyComponent& body =
                AddBody(Physics::OBB, wall.x, wall.y, wall.width, wall.height, wall.degrees);
            body.mBodyType = Physics::STATIC;
            body.ComputeMass();
        }
        for (const BowlScene::Piece& piece : BowlScene::Pieces(bodies)) {
            RigidbodyComponent& body = AddBody(piece.box ? Physics::AABB : Physics::CIRCLE, piece.x,
                                               piece.y, 1.0f, 1.0f, 0.0f);
            body.bUseGravity = true;
            body.mMaterial.restitution = 0.2f;
            body.ComputeMass();
        }
        engine.mPhysicsSystem->Set_Gravity(Math::Vector2D(0.0f, BowlScene::kGravity));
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
        world.Build(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        for (int i = 0; i < BowlScene::kSteps; ++i)
            world.engine.mPhysicsSystem->Update(BowlScene::kStep);
    }
    BowlScene::ReportTimePerStep(state);
}
BENCHMARK(BowlSteps)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
