/*
 * Tests Physics::ForceManager, which holds Force records (target object id, vector, duration,
 * fade-in, fade-out, application point, age) and on each Update pushes them onto their targets'
 * rigidbodies and ages them. The Forces fixture builds a dynamic box of inverse mass 1, so a force
 * of 60 over one fixed step of 1/60 changes velocity by exactly 1, which the expectations rely on.
 * Cases cover how many updates a force lasts, its fade ramps, body types, spin from an arm, expiry
 * order, vanished or reused targets, non-positive durations, and the charge the list makes against
 * the script memory budget.
 */
#include "tests/physics/physicsfixture.h"

#include "physics/forcemanager.h"
#include "scripting/lua/scriptbudget.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace Vessin {
namespace {

using Math::Vector2D;
using Physics::Force;

class Forces : public PhysicsFixture {
protected:
    // A dynamic oriented box of inverse mass 1.
    RigidbodyComponent& Target()
    {
        RigidbodyComponent& body = AddBody(Physics::OBB, {0, 0}, {1, 1});
        // Mass data of all ones makes inverse mass and inverse inertia 1, so a velocity change
        // equals force times step.
        body.mMassData = Physics::MassData(1, 1, 1, 1);
        return body;
    }

    // The velocity change of one update.
    float Step(RigidbodyComponent& body)
    {
        // Only x is measured; every force here pushes along x, and the spin test reads
        // angularVelocity on its own.
        const float before = body.velocity.x;
        forces.Update(Engine::kFixedStep);
        return body.velocity.x - before;
    }

    // FadeInAndOut and the non-positive cases use their own managers, so no leftover force adds to
    // the step they measure.
    Physics::ForceManager forces;
    const float dt = Engine::kFixedStep;
};

TEST_F(Forces, ConstructorsDefaultTheRest)
{
    const Force plain(3, Vector2D(1, 2));
    EXPECT_EQ(plain.duration, 1.0f);
    EXPECT_EQ(plain.fadeIn, 0.0f);
    EXPECT_EQ(plain.fadeOut, 0.0f);
    EXPECT_EQ(plain.point, Vector2D());
    EXPECT_EQ(plain.age, 0.0f);
    const Force full(3, Vector2D(1, 2), 2, 0.5f, 0.25f, Vector2D(0, 1));
    EXPECT_EQ(full.fadeOut, 0.25f);
    EXPECT_EQ(full.point, Vector2D(0, 1));
}

TEST_F(Forces, ActsOncePerUpdateForItsDuration)
{
    // A duration of 1.5 * dt lasts 2 updates: the force acts at ages 0 and dt, and age 2 * dt is
    // past it; a duration of 0 still acts once.
    struct Case {
        float duration;
        int updates;
    };
    // Durations summed from whole steps end on their step although float sums fall just short.
    for (const Case& test : {Case{1.0f, 60}, Case{0.0f, 1}, Case{2 * dt, 2}, Case{1.5f * dt, 2},
                             Case{10.0f, 600}}) {
        RigidbodyComponent& body = Target();
        forces.AddForce(Force(body.mOwnerID, Vector2D(60, 0), test.duration));
        int updates = 0;
        // The cap of 1000 ends the loop should a force never expire, so a failure reports a count
        // instead of hanging.
        while (forces.Size() > 0 && updates < 1000) {
            EXPECT_NEAR(Step(body), 1.0f, 1e-5f) << test.duration << " at " << updates;
            ++updates;
        }
        EXPECT_EQ(updates, test.updates) << test.duration;
        EXPECT_EQ(body.angularVelocity, 0.0f) << "no arm, no spin";
    }
}

TEST_F(Forces, FadeInAndOut)
{
    RigidbodyComponent& in = Target();
    forces.AddForce(Force(in.mOwnerID, Vector2D(60, 0), 1, 0.5f));
    EXPECT_EQ(Step(in), 0.0f) << "age 0";
    // One step later the age is dt = 1/60, and the ramp age / fadeIn gives (1/60) / 0.5 = 1/30 of
    // the full change.
    EXPECT_NEAR(Step(in), 1.0f / 30.0f, 1e-5f);
    // These 28 steps bring the count to 30, so the next update starts at age 30 * dt = 0.5, the
    // end of the fade-in.
    for (int i = 2; i < 30; ++i)
        Step(in);
    EXPECT_NEAR(Step(in), 1.0f, 1e-4f) << "from age 0.5 on";

    Physics::ForceManager outForces;
    RigidbodyComponent& out = Target();
    outForces.AddForce(Force(out.mOwnerID, Vector2D(60, 0), 1, 0, 0.25f));
    float age = 0;
    while (outForces.Size() > 0) {
        const float before = out.velocity.x;
        outForces.Update(dt);
        // Full strength until less than 0.25 remains, then scaled by the time left over fadeOut;
        // at age 0.9 that is 0.1 / 0.25 = 0.4.
        const float expected = 1.0f - age < 0.25f ? (1.0f - age) / 0.25f : 1.0f;
        EXPECT_NEAR(out.velocity.x - before, expected, 1e-4f) << age;
        age += dt;
    }
}

TEST_F(Forces, OnlyDynamicBodiesReactButEveryForceAges)
{
    RigidbodyComponent& still = Target();
    still.mBodyType = Physics::STATIC;
    RigidbodyComponent& pushed = Target();
    pushed.mBodyType = Physics::KINEMATIC;
    forces.AddForce(Force(still.mOwnerID, Vector2D(60, 0), 2 * dt));
    forces.AddForce(Force(pushed.mOwnerID, Vector2D(60, 0), 2 * dt));
    forces.Update(dt);
    forces.Update(dt);
    // Both forces use up their duration of 2 * dt, although neither body gained any velocity.
    EXPECT_EQ(forces.Size(), 0u);
    EXPECT_EQ(still.velocity, Vector2D());
    EXPECT_EQ(pushed.velocity, Vector2D());
}

TEST_F(Forces, AnArmAddsSpin)
{
    RigidbodyComponent& body = Target();
    Owner(body).GetComponentTransform()->scale = glm::vec3(2, 1, 1);
    forces.AddForce(Force(body.mOwnerID, Vector2D(1, 0), 1, 0, 0, Vector2D(0, 1)));
    forces.Update(dt);
    // The arm (0, 1) crossed with the force (1, 0) gives the factor 0 * 0 - 1 * 1 = -1, applied
    // over one step dt.
    EXPECT_FLOAT_EQ(body.angularVelocity, (1.0f / 4.0f) * (0 * 0 - 1 * dt) * 1 * 25);
}

TEST_F(Forces, AnExpiredForceLeavesTheOthersInOrder)
{
    RigidbodyComponent& body = Target();
    forces.AddForce(Force(body.mOwnerID, Vector2D(1, 0), 3 * dt));
    // Only this force of duration dt expires in the first update; the survivors keep their
    // insertion order and have each aged by dt.
    forces.AddForce(Force(body.mOwnerID, Vector2D(2, 0), dt));
    forces.AddForce(Force(body.mOwnerID, Vector2D(3, 0), 3 * dt));
    forces.Update(dt);
    ASSERT_EQ(forces.Size(), 2u);
    EXPECT_EQ(forces[0].force.x, 1.0f);
    EXPECT_EQ(forces[1].force.x, 3.0f);
    EXPECT_EQ(forces[1].age, dt);
}

TEST_F(Forces, AGoneOrReusedTargetDropsTheForce)
{
    RigidbodyComponent& gone = Target();
    forces.AddForce(Force(gone.mOwnerID, Vector2D(60, 0)));
    // Id 4000 names no object created here; after one update this force and the one on the removed
    // object are both gone.
    forces.AddForce(Force(4000, Vector2D(60, 0)));
    Live().RemoveGameObject(gone.mOwnerID);
    forces.Update(dt);
    EXPECT_EQ(forces.Size(), 0u);

    // Clearing both the object holder and the component store frees the id, so the next created
    // object takes it again.
    auto clear = [this] {
        Live().GetObjectHolder().Clear();
        Live().ClearComponents();
    };
    clear();
    const int32_t id = Target().mOwnerID;
    forces.AddForce(Force(id, Vector2D(60, 0)));
    clear();
    RigidbodyComponent& stranger = Target();
    ASSERT_EQ(stranger.mOwnerID, id) << "the slot is handed out again";
    // The force recorded before the clear must not reach the new object holding its id: it is
    // dropped and the stranger stays at rest.
    forces.Update(dt);
    EXPECT_EQ(forces.Size(), 0u);
    EXPECT_EQ(stranger.velocity, Vector2D());
}

TEST_F(Forces, DurationsOfZeroOrLessActAtMostOnceAndStayFinite)
{
    // Each case runs one update: the force must be gone, velocity finite, and the change either
    // the full 1 or, with fade-out 0.5 against duration -1, none.
    struct Case {
        float duration, fadeIn, fadeOut;
        float expected;
    } cases[] = {
        {0, 0, 0, 1},
        {-1, 0, 0, 1},
        {-1, 0, 0.5f, 0},
        {0, -1, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        RigidbodyComponent& body = Target();
        Physics::ForceManager one;
        one.AddForce(Force(body.mOwnerID, Vector2D(60, 0), c.duration, c.fadeIn, c.fadeOut));
        one.Update(dt);
        EXPECT_EQ(one.Size(), 0u);
        EXPECT_TRUE(std::isfinite(body.velocity.x));
        EXPECT_NEAR(body.velocity.x, c.expected, 1e-5f);
    }
}

// Only scripts add forces, so the list's room counts against the script memory limit: past it
// AddForce is refused with the limit and adds nothing, and the manager gives its room back when
// it goes.
TEST_F(Forces, TheListsRoomIsChargedToTheScriptMemoryLimit)
{
    Lua::ScriptBudget& budget = Lua::ScriptBudget::Process();
    // The budget is process-wide, so this guard puts the old limit back when the test body ends,
    // even if an expectation failed.
    struct LimitRestored {
        std::size_t limit;
        ~LimitRestored() { Lua::ScriptBudget::Process().SetLimit(limit); }
    } restored{budget.Limit()};
    const std::size_t keptBefore = budget.Kept();
    // The new limit leaves 1 MiB above what Lua and kept allocations use plus the reserve, so the
    // million adds run out long before the loop ends.
    budget.SetLimit(budget.LuaBytes() + keptBefore + Lua::ScriptBudget::kLuaReserve +
                    (std::size_t(1) << 20));
    {
        Physics::ForceManager many;
        std::string refusal;
        try {
            for (int i = 0; i < 1000000; ++i)
                many.AddForce(Force(0, Vector2D(1, 0), 1000));
        } catch (const std::runtime_error& error) {
            refusal = error.what();
        }
        // rfind at position 0 checks that the message starts with the limit text; anything after
        // that prefix is not checked.
        EXPECT_EQ(refusal.rfind("ForceManager.AddForce: script memory limit of " +
                                    std::to_string(budget.Limit()) + " bytes reached",
                                0),
                  0u)
            << refusal;
        const std::size_t held = many.Size();
        EXPECT_GT(held, 1000u);
        // Kept bytes grow by at least the bytes of the forces held and by no more than the 1 MiB
        // of room given.
        EXPECT_GE(budget.Kept() - keptBefore, held * sizeof(Force));
        EXPECT_LE(budget.Kept() - keptBefore, std::size_t(1) << 20);
        // Once refused, a further add is refused as well and leaves the size unchanged.
        EXPECT_THROW(many.AddForce(Force(0, Vector2D(1, 0))), std::runtime_error);
        EXPECT_EQ(many.Size(), held);
    }
    // Destroying the manager at the end of the block returns every byte it charged.
    EXPECT_EQ(budget.Kept(), keptBefore);
}

} // namespace
} // namespace Vessin
