/*
 * Tests PhysicsManifold's static steps on a manifold between two unit AABBs, A at the origin and B
 * at x 0.9, with normal +x and one contact at x 0.45. Solve fills the normal and penetration for
 * the shape pair, Initialize mixes the materials and chooses restitution, ApplyImpulse changes
 * velocities and PositionalCorrection moves the owners' transforms. Each test sets only the
 * manifold and body fields the step under test reads, and loops reuse A, B and m, so every case
 * sets each field it varies.
 */
#include "tests/physics/physicsfixture.h"

#include "physics/physicsmanifold.h"

#include <string>

namespace Vessin {
namespace {

using Math::Vector2D;

class Solver : public PhysicsFixture {
protected:
    // Two unit boxes side by side along x, both dynamic with inverse mass 1.
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        A = &AddBody(Physics::AABB, {0, 0}, {1, 1});
        // The boxes overlap by 1 - 0.9 = 0.1, the penetration Solve must report.
        B = &AddBody(Physics::AABB, {0.9f, 0}, {1, 1});
        m = Collision::Manifold(A->mOwnerID, B->mOwnerID);
        m.normal = Vector2D(1, 0);
        m.contactPoints = {Vector2D(0.45f, 0)};
    }

    Vector2D PositionOf(const RigidbodyComponent& body)
    {
        // PositionalCorrection moves the owning GameObject's transform, so positions are read
        // there rather than from the body.
        const glm::vec3& p = Owner(body).GetComponentTransform()->position;
        return Vector2D(p.x, p.y, p.z);
    }

    RigidbodyComponent* A = nullptr;
    RigidbodyComponent* B = nullptr;
    Collision::Manifold m;
};

TEST_F(Solver, SolveRunsTheTableEntryOfBothShapes)
{
    EXPECT_TRUE(PhysicsManifold::Solve(m));
    EXPECT_EQ(m.normal, Vector2D(1, 0));
    EXPECT_NEAR(m.penetration, 0.1f, 1e-6f);
    // With B as a LINE, Solve returns false for the AABB-LINE pair.
    B->mCollider = Physics::LINE;
    EXPECT_FALSE(PhysicsManifold::Solve(m));

    // An object with no rigidbody: both Solve and ApplyImpulse print one line naming the object
    // instead of failing.
    GameObject& bare = *Live().GetObjectHolder().Get(Live().CreateGameObject());
    bare.mName = "Bare";
    Collision::Manifold missing(A->mOwnerID, bare.mID);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(PhysicsManifold::Solve(missing));
    PhysicsManifold::ApplyImpulse(missing);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "PhysicsManifold::Solve: Received nullptr from GetComponent<RigidbodyComponent> when "
              "calling collision scripts for object: Bare\n"
              "PhysicsManifold::ApplyImpulse: Received nullptr from "
              "GetComponent<RigidbodyComponent> when calling collision scripts for object: Bare\n");
}

TEST_F(Solver, InitializeMixesMaterialsAndDetectsRestingContact)
{
    A->mMaterial = Physics::Material(0.8f, 1, 0.4f, 0.2f);
    B->mMaterial = Physics::Material(0.2f, 1, 0.6f, 0.4f);
    A->velocity = Vector2D(1, 0);
    PhysicsManifold::Initialize(m, Engine::kFixedStep);
    // Restitution takes the smaller of 0.8 and 0.2; both frictions take the mean, (0.4 + 0.6) / 2
    // and (0.2 + 0.4) / 2.
    EXPECT_FLOAT_EQ(m.e, 0.2f);
    EXPECT_FLOAT_EQ(m.sf, 0.5f);
    EXPECT_FLOAT_EQ(m.df, 0.3f);

    // Below about sqrt(4/60) = 0.258 at a contact point there is no bounce.
    for (float speed : {0.25f, 0.26f}) {
        A->velocity = Vector2D(0, speed);
        PhysicsManifold::Initialize(m, Engine::kFixedStep);
        EXPECT_EQ(m.e, speed < 0.258f ? 0.0f : 0.2f) << speed;
    }
    // The spin counts at the point: 0.3 degrees per second at an arm of 1 is fast enough.
    A->velocity = Vector2D();
    A->angularVelocity = 0.3f;
    m.contactPoints = {Vector2D(1, 0)};
    PhysicsManifold::Initialize(m, Engine::kFixedStep);
    EXPECT_FLOAT_EQ(m.e, 0.2f);
}

TEST_F(Solver, HeadOnBodiesExchangeTheirNormalVelocities)
{
    // With e 1 and inverse masses 1, each body's normal velocity changes by 2, and splitting the
    // impulse over two identical points gives the same total.
    for (int points : {1, 2}) {
        SCOPED_TRACE(points);
        A->velocity = Vector2D(1, 0);
        B->velocity = Vector2D(-1, 0);
        m.e = 1;
        m.contactPoints.assign(points, Vector2D(0.45f, 0));
        PhysicsManifold::ApplyImpulse(m);
        ExpectNear(A->velocity, {-1, 0});
        ExpectNear(B->velocity, {1, 0});
    }
}

// Each case changes only A and uses e 1. Against a static A, B reflects from -2 to 2 whatever A's
// stored inverse mass; a kinematic A moving at 1 keeps its speed and sends B off at 2, as a wall
// moving at 1 would; a trigger or sleeping A blocks the impulse for both bodies.
TEST_F(Solver, ImpulseCases)
{
    struct Case {
        const char* name;
        Physics::BodyType typeA;
        float invA;
        Physics::CollisionMode modeA;
        Vector2D vA, vB;
        Vector2D expectedA, expectedB;
    } cases[] = {
        {"separating", Physics::DYNAMIC, 1, Physics::AWAKE, {-1, 0}, {1, 0}, {-1, 0}, {1, 0}},
        {"against a static body only the dynamic one moves",
         Physics::STATIC,
         0,
         Physics::AWAKE,
         {0, 0},
         {-2, 0},
         {0, 0},
         {2, 0}},
        {"a static body is immovable whatever its stored mass",
         Physics::STATIC,
         1,
         Physics::AWAKE,
         {0, 0},
         {-2, 0},
         {0, 0},
         {2, 0}},
        {"a kinematic body is not pushed and bounces like a moving wall",
         Physics::KINEMATIC,
         1,
         Physics::AWAKE,
         {1, 0},
         {0, 0},
         {1, 0},
         {2, 0}},
        {"a trigger gets no impulse",
         Physics::DYNAMIC,
         1,
         Physics::TRIGGER,
         {1, 0},
         {-1, 0},
         {1, 0},
         {-1, 0}},
        {"a sleeper gets no impulse",
         Physics::DYNAMIC,
         1,
         Physics::SLEEP,
         {1, 0},
         {-1, 0},
         {1, 0},
         {-1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        A->mBodyType = c.typeA;
        A->mMassData.inv_mass = c.invA;
        A->mCollisionMode = c.modeA;
        A->velocity = c.vA;
        B->velocity = c.vB;
        m.e = 1;
        PhysicsManifold::ApplyImpulse(m);
        ExpectNear(A->velocity, c.expectedA);
        ExpectNear(B->velocity, c.expectedB);
    }
}

TEST_F(Solver, BodiesThatCannotMoveStopDead)
{
    // Inverse masses summing to less than 1e-7: the dynamic bodies stop, a kinematic one keeps
    // the velocity it was given.
    struct Case {
        Physics::BodyType typeB;
        Vector2D expectedB;
    } cases[] = {{Physics::DYNAMIC, {0, 0}}, {Physics::KINEMATIC, {3, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeB);
        A->mMassData.inv_mass = 0;
        B->mMassData.inv_mass = 5e-8f;
        B->mBodyType = c.typeB;
        A->velocity = Vector2D(1, 0);
        B->velocity = Vector2D(3, 4);
        PhysicsManifold::ApplyImpulse(m);
        EXPECT_EQ(A->velocity, Vector2D());
        // A is dynamic, so it stops even though its own inverse mass is 0.
        EXPECT_EQ(B->velocity, c.expectedB);
    }
}

TEST_F(Solver, FrictionSlidesOrSticks)
{
    // A cannot move; B slides along the floor normal (0, 1).
    A->mBodyType = Physics::KINEMATIC;
    A->mMassData.inv_mass = 0;
    m.normal = Vector2D(0, 1);
    m.e = 0;
    m.sf = 0.5f;
    m.df = 0.3f;
    B->velocity = Vector2D(3, -1);
    // B meets the floor at -1 with e 0 and inverse mass 1, so the normal impulse is 1 and B's
    // normal speed becomes 0; its tangential speed 3 exceeds the static limit 0.5 · 1.
    PhysicsManifold::ApplyImpulse(m);
    // Sliding: j = 1, so the dynamic friction takes 0.3.
    ExpectNear(B->velocity, {2.7f, 0});
    // A tangential 0.2 is under the static limit 0.5, so friction cancels it.
    B->velocity = Vector2D(0.2f, -1);
    PhysicsManifold::ApplyImpulse(m);
    // Sticking: the static friction takes the whole tangential speed.
    ExpectNear(B->velocity, {0, 0});
}

// Penetration 0.3 shifts the pair apart by 0.1 along the normal, split by inverse mass: 0.05 each
// when both are 1, all 0.1 on B when A takes no share. 0.05 is too shallow to move anything, and a
// trigger B stops the correction.
TEST_F(Solver, PositionalCorrection)
{
    struct Case {
        float penetration;
        Physics::BodyType typeA;
        float invA;
        Physics::CollisionMode modeB;
        float moveA, moveB;
    } cases[] = {
        {0.3f, Physics::DYNAMIC, 1, Physics::AWAKE, -0.05f, 0.05f},
        {0.05f, Physics::DYNAMIC, 1, Physics::AWAKE, 0, 0},
        {0.3f, Physics::STATIC, 0, Physics::AWAKE, 0, 0.1f},
        // Static and kinematic bodies take no share, whatever their stored mass.
        {0.3f, Physics::STATIC, 1, Physics::AWAKE, 0, 0.1f},
        {0.3f, Physics::KINEMATIC, 1, Physics::AWAKE, 0, 0.1f},
        {0.3f, Physics::DYNAMIC, 1, Physics::TRIGGER, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.penetration);
        A->mBodyType = c.typeA;
        A->mMassData.inv_mass = c.invA;
        B->mCollisionMode = c.modeB;
        const Vector2D beforeA = PositionOf(*A);
        const Vector2D beforeB = PositionOf(*B);
        m.penetration = c.penetration;
        PhysicsManifold::PositionalCorrection(m);
        ExpectNear(PositionOf(*A) - beforeA, {c.moveA, 0});
        ExpectNear(PositionOf(*B) - beforeB, {c.moveB, 0});
    }
}

} // namespace
} // namespace Vessin
