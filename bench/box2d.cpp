// The reference for bench_physics: the same bowl scene in Box2D 2.4 with one velocity and one
// position iteration per step, so that the work per step is comparable.
#include "bench/steptime.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>

namespace {

// Box2D takes angles in radians while the bowl's walls are given in degrees, e.g. 10 degrees
// becomes about 0.1745.
constexpr float kDegreesToRadians = 3.1415927f / 180.0f;

std::unique_ptr<b2World> Build(int bodies)
{
    auto world = std::make_unique<b2World>(b2Vec2(0.0f, BowlScene::kGravity));
    b2BodyDef groundDef;
    // A default body definition is static, so every wall becomes a fixture of this one unmoving
    // body.
    b2Body* ground = world->CreateBody(&groundDef);
    for (const BowlScene::Wall& wall : BowlScene::Walls(bodies)) {
        b2PolygonShape shape;
        // SetAsBox takes half extents, hence the halving; the centre and angle place the wall
        // without moving the ground body.
        shape.SetAsBox(wall.width * 0.5f, wall.height * 0.5f, b2Vec2(wall.x, wall.y),
                       wall.degrees * kDegreesToRadians);
        ground->CreateFixture(&shape, 0.0f);
    }
    for (const BowlScene::Piece& piece : BowlScene::Pieces(bodies)) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(piece.x, piece.y);
        // Our axis-aligned boxes never turn.
        def.fixedRotation = piece.box;
        b2Body* body = world->CreateBody(&def);
        b2PolygonShape box;
        // A half extent of 0.5 gives the unit box, and a radius of 0.5 gives the circle of
        // diameter 1.
        box.SetAsBox(0.5f, 0.5f);
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        b2FixtureDef fixture;
        // The cast gives both branches of the choice the common base type.
        fixture.shape = piece.box ? static_cast<const b2Shape*>(&box) : &circle;
        fixture.density = 1.0f;
        fixture.restitution = 0.2f;
        body->CreateFixture(&fixture);
    }
    return world;
}

void Box2DBowlSteps(benchmark::State& state)
{
    for (auto _ : state) {
        // The world is built outside the timing, so only the 600 steps of 1/60 s each are
        // measured.
        state.PauseTiming();
        std::unique_ptr<b2World> world = Build(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        for (int i = 0; i < BowlScene::kSteps; ++i)
            world->Step(BowlScene::kStep, 1, 1);
        state.PauseTiming();
        // Tearing the world down is also kept out of the time.
        world.reset();
        state.ResumeTiming();
    }
    BowlScene::ReportTimePerStep(state);
}
BENCHMARK(Box2DBowlSteps)->ArgsProduct({{500, 1000, 2000, 4000}})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
