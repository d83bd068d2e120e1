/*
 * Tests PhysicsSystem on a bare engine: each Update refreshes collider transforms from object
 * transforms, and only when the editor gate and bDisabled allow does it integrate forces and
 * velocities, pair bodies by type and collision filter, resolve contacts and call the contact
 * hooks of attached behaviours. The fixture makes undamped dynamic bodies, attaches ContactLog
 * listeners that write to one shared log, reads an object's transform position and runs a given
 * number of fixed steps. Cases check preset filters, switches, hook order, velocity exchange and
 * positional correction, what a hook may change mid-update, scene-loaded floors, and what happens
 * when integration meets an object without a transform.
 */
#include "tests/physics/physicsfixture.h"

#include "objects/scenetestfolder.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Vessin {
namespace {

using Math::Vector2D;

class PhysicsSystemTest : public PhysicsFixture {
protected:
    // A dynamic body of inverse mass 1 whose collider the next update refreshes.
    RigidbodyComponent& Dynamic(Physics::Collider collider, Vector2D position,
                                Vector2D size = {1, 1})
    {
        RigidbodyComponent& body = AddBody(collider, position, size);
        // Damping off makes the velocity change exactly force times step, so expectations need no
        // 0.99 factor.
        body.bUseDamping = false;
        return body;
    }

    RigidbodyComponent& Static(Physics::Collider collider, Vector2D position, Vector2D size)
    {
        RigidbodyComponent& body = AddBody(collider, position, size);
        body.mBodyType = Physics::STATIC;
        body.ComputeMass();
        return body;
    }

    ContactLog& Listen(RigidbodyComponent& body, const std::string& name)
    {
        // The fixture owns each listener for the whole test; the object is given only a raw
        // pointer to it.
        listeners.push_back(std::make_unique<ContactLog>(log, name));
        Owner(body).AttachBehavior(listeners.back().get());
        return *listeners.back();
    }

    Vector2D Position(const RigidbodyComponent& body)
    {
        // Reads the object's transform, which integration moves, not the collider transform the
        // update copies from it.
        const glm::vec3& p = Owner(body).GetComponentTransform()->position;
        return Vector2D(p.x, p.y, p.z);
    }

    void Update(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            Physics().Update(Engine::kFixedStep);
    }

    // One log shared by every ContactLog, so its order shows which listener heard which hook
    // first.
    std::vector<std::string> log;
    std::vector<std::unique_ptr<ContactLog>> listeners;
};

TEST_F(PhysicsSystemTest, InitFillsThePresetsAndCategoryNames)
{
    // Categories are the single bits 1, 2, 4, 8 and 16 for Wall through EnemyProjectile, so
    // Player's mask 27 = 1 + 2 + 8 + 16 takes every category but PlayerProjectile's 4, and Enemy's
    // 15 leaves out EnemyProjectile's 16.
    struct Row {
        const char* name;
        int32_t group;
        unsigned long category, mask;
    } rows[] = {
        {"Custom Filter", 0, 1, 0xffff}, {"Wall", 1, 1, 0xffff}, {"Player", 2, 2, 27},
        {"PlayerProjectile", 3, 4, 29},  {"Enemy", 4, 8, 15},    {"EnemyProjectile", 5, 16, 23},
    };
    for (int i = 0; i < 16; ++i) {
        const CollisionFilter& preset = Physics().mFilterPresets[i];
        // The ten presets after the six named ones all read as a default New Filter: group 0,
        // category 1, mask 0xffff.
        const Row row = i < 6 ? rows[i] : Row{"New Filter", 0, 1, 0xffff};
        EXPECT_EQ(preset.name, row.name) << i;
        EXPECT_EQ(preset.groupIndex, row.group) << i;
        EXPECT_EQ(preset.categoryBits.to_ulong(), row.category) << i;
        EXPECT_EQ(preset.maskBits.to_ulong(), row.mask) << i;
    }
    const char* names[] = {"Wall", "Player", "PlayerProjectile", "Enemy", "EnemyProjectile"};
    // Only the first five category bits carry names; the other eleven are empty strings.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Physics().mFilterBitNames[i], i < 5 ? names[i] : "") << i;
}

TEST_F(PhysicsSystemTest, SwitchesAndSetters)
{
    Physics().EnablePhysics();
    EXPECT_TRUE(Physics().bDisabled) << "as scripts know it: Enable stops the stepping";
    Physics().DisablePhysics();
    EXPECT_FALSE(Physics().bDisabled);
    // Two toggles bring bDisabled back to where it was.
    Physics().TogglePhysics();
    Physics().TogglePhysics();
    EXPECT_FALSE(Physics().bDisabled);
    // Gravity is kept two-dimensional: the z of 7 is dropped on the way in, as the read-back (1,
    // -3, 0) shows.
    Physics().Set_Gravity(Vector2D(1, -3, 7));
    EXPECT_EQ(Physics().Get_Gravity(), Vector2D(1, -3, 0));
    // Linear damping starts at 0.99, the factor the free-fall test applies to its expected
    // velocity.
    EXPECT_EQ(Physics().Get_LinearDamping(), 0.99f);
    Physics().Set_AngularDamping(0.5f);
    EXPECT_EQ(Physics().mAngularDamping, 0.5f);
}

TEST_F(PhysicsSystemTest, FreeFallMovesWithTheVelocityTheStepBeganWith)
{
    Play();
    RigidbodyComponent& body = AddBody(Physics::CIRCLE, {0, 10}, {1, 1});
    body.bUseGravity = true;
    Update();
    // The expected velocity after one step is gravity -2 on y times dt, scaled by damping 0.99.
    const float v = -2.0f * Engine::kFixedStep * 0.99f;
    ExpectNear(body.velocity, {0, v});
    // Position is still 10 after the first step because it moved with the starting velocity 0; the
    // second step moves it by v * dt.
    ExpectNear(Position(body), {0, 10});
    Update();
    ExpectNear(Position(body), {0, 10 + v * Engine::kFixedStep});

    // With damping off and velocity reset, one step leaves exactly -2 * dt.
    body.bUseDamping = false;
    body.velocity = Vector2D();
    Update();
    ExpectNear(body.velocity, {0, -2.0f * Engine::kFixedStep});
}

// Integration reads the stored mass data of kinematic and dynamic bodies alike; only collisions
// take a kinematic body's mass as infinite.
TEST_F(PhysicsSystemTest, ForceAndTorqueActOnEveryBodyThatIntegrationMoves)
{
    Play();
    // At a step of 1/60 with inverse mass 1, velocity 60, force 3600 and torque 60 give a move of
    // 60 * dt = 1 at the starting velocity, a new speed of 60 + 3600 * dt = 120 and a spin of 60 *
    // dt = 1. Inverse mass 0 keeps the speed at 60 and the body still; the static body neither
    // moves nor speeds up despite its stored inverse mass of 1.
    struct Case {
        const char* name;
        Physics::BodyType type;
        float inverseMass;
        float move;
        float speed;
        float spin;
    } cases[] = {
        {"dynamic", Physics::DYNAMIC, 1, 1, 120, 1},
        {"dynamic of infinite mass", Physics::DYNAMIC, 0, 0, 60, 0},
        {"kinematic", Physics::KINEMATIC, 1, 1, 120, 1},
        {"kinematic of stored zero mass", Physics::KINEMATIC, 0, 0, 60, 0},
        {"static", Physics::STATIC, 1, 0, 60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RigidbodyComponent& body = AddBody(Physics::CIRCLE, {0, 0}, {1, 1});
        body.bUseDamping = false;
        body.mBodyType = c.type;
        body.mMassData.inv_mass = body.mMassData.inv_inertia = c.inverseMass;
        body.velocity = Vector2D(60, 0);
        body.force = Vector2D(3600, 0);
        body.torque = 60;
        Update();
        ExpectNear(Position(body), {c.move, 0});
        ExpectNear(body.velocity, {c.speed, 0}, 1e-3f);
        EXPECT_NEAR(body.angularVelocity, c.spin, 1e-5f);
        // Every case's body sits at the origin, so it is removed before the next case adds its
        // own.
        Live().RemoveGameObject(body.mOwnerID);
    }
}

TEST_F(PhysicsSystemTest, TheGateOnlyLetsTheCollidersRefresh)
{
    // Motion and hooks need playing, no pause unless step is set, and physics not disabled; a
    // paused game with step set still advances.
    struct Case {
        bool playing, paused, step, disabled;
        bool moves;
    } cases[] = {
        {false, false, false, false, false}, {true, true, false, false, false},
        {true, false, false, true, false},   {true, true, true, false, true},
        {true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.playing << c.paused << c.step << c.disabled);
        log.clear();
        RigidbodyComponent& body = Dynamic(Physics::CIRCLE, {100, 0});
        body.velocity = Vector2D(60, 0);
        RigidbodyComponent& other = Dynamic(Physics::CIRCLE, {100.5f, 0});
        Listen(body, "body");
        engine->mEditorSystem->playing = c.playing;
        engine->mEditorSystem->paused = c.paused;
        engine->mEditorSystem->step = c.step;
        Physics().bDisabled = c.disabled;
        // Moving the transform just before the update shows the collider copy is taken even when
        // nothing else runs.
        Owner(body).GetComponentTransform()->position.y = 0.25f;
        Update();
        EXPECT_EQ(body.colliderTransform.position.y, 0.25f) << "refreshed in any case";
        EXPECT_EQ(Position(body).x != 100, c.moves);
        // The circles at 100 and 100.5 overlap, so the body's listener hears hooks exactly when
        // the update simulates.
        EXPECT_EQ(log.empty(), !c.moves);
        Live().RemoveGameObject(body.mOwnerID);
        Live().RemoveGameObject(other.mOwnerID);
    }
}

TEST_F(PhysicsSystemTest, ColliderRefresh)
{
    // A child of scale 3 under a parent of scale 2, with a width factor 0.5: 3 wide.
    RigidbodyComponent& parentBody = AddBody(Physics::OBB, {10, 0}, {2, 2});
    RigidbodyComponent& child = AddBody(Physics::OBB, {1, 0}, {3, 3});
    child.width_scale = 0.5f;
    Owner(child).GetComponentTransform()->parent = Owner(parentBody).GetComponentTransform();
    // An axis-aligned box turned 90 degrees covers the turned box, unturned.
    RigidbodyComponent& turned = AddBody(Physics::AABB, {0, 0}, {2, 1}, 90);
    // The offset turns with the object.
    RigidbodyComponent& offset = AddBody(Physics::CIRCLE, {0, 0}, {1, 1}, 90);
    offset.colliderOffset = Vector2D(1, 0);
    // Only the Euler angle was set: the stored orientation is stale.
    RigidbodyComponent& oriented = AddBody(Physics::OBB, {0, 0}, {1, 1}, 30);
    Update();

    // Width 3 * 2 * 0.5 = 3 and height 3 * 2 = 6; the child's x of 1 scaled by the parent's 2 and
    // added to 10 gives 12.
    EXPECT_FLOAT_EQ(child.colliderTransform.scale.x, 3.0f);
    EXPECT_FLOAT_EQ(child.colliderTransform.scale.y, 6.0f);
    EXPECT_FLOAT_EQ(child.colliderTransform.position.x, 12.0f);
    // The 2 by 1 box turned 90 degrees becomes a 1 by 2 box with no rotation.
    EXPECT_NEAR(turned.colliderTransform.scale.x, 1.0f, 1e-5f);
    EXPECT_NEAR(turned.colliderTransform.scale.y, 2.0f, 1e-5f);
    EXPECT_EQ(turned.colliderTransform.rotation.z, 0.0f);
    // The offset (1, 0) turned 90 degrees lands at (0, 1).
    EXPECT_NEAR(offset.colliderTransform.position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(offset.colliderTransform.position.y, 1.0f, 1e-5f);
    // The refresh takes its angle from the 30 degree Euler value.
    EXPECT_NEAR(oriented.colliderTransform.rotation.z, 30.0f, 1e-3f);
}

TEST_F(PhysicsSystemTest, BroadPhasePairsByBodyTypeAndFilter)
{
    Play();
    struct Case {
        const char* name;
        Physics::BodyType typeA, typeB;
        int32_t groupA, groupB; // 0: own filter, category 1, mask 0xffff
        bool meet;
    } cases[] = {
        {"static and static", Physics::STATIC, Physics::STATIC, 1, 1, false},
        {"static and dynamic", Physics::STATIC, Physics::DYNAMIC, 1, 1, true},
        {"player and own projectile", Physics::DYNAMIC, Physics::DYNAMIC, 2, 3, false},
        {"player and enemy", Physics::DYNAMIC, Physics::DYNAMIC, 2, 4, true},
        {"own filter and wall", Physics::DYNAMIC, Physics::DYNAMIC, 0, 1, true},
        {"a group naming no preset reads as the own filter", Physics::DYNAMIC, Physics::DYNAMIC, 99,
         1, true},
    };
    // Both bodies are triggers, so a pair that meets only logs hooks and is never pushed; each
    // case sits 10 further along x.
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        x += 10;
        RigidbodyComponent& a = AddBody(Physics::CIRCLE, {x, 0}, {1, 1});
        RigidbodyComponent& b = AddBody(Physics::CIRCLE, {x + 0.5f, 0}, {1, 1});
        a.mBodyType = c.typeA;
        b.mBodyType = c.typeB;
        // The group picks a preset: groups 2 and 3 are Player and PlayerProjectile, whose masks
        // leave out each other's category; group 0 and the unknown 99 keep the body's own category
        // 1 and mask 0xffff.
        a.collisionFilter = CollisionFilter("A", c.groupA, 1, 0xffff);
        b.collisionFilter = CollisionFilter("B", c.groupB, 1, 0xffff);
        a.mCollisionMode = b.mCollisionMode = Physics::TRIGGER;
        Listen(a, "a");
        Update();
        EXPECT_EQ(!log.empty(), c.meet);
        Live().RemoveGameObject(a.mOwnerID);
        Live().RemoveGameObject(b.mOwnerID);
    }
}

TEST_F(PhysicsSystemTest, HeadOnCirclesGetEnterStayExitAndExchangeVelocities)
{
    Play();
    RigidbodyComponent& left = Dynamic(Physics::CIRCLE, {0, 0});
    // Unit circles 0.98 apart already overlap; head-on with equal mass, they swap velocities in
    // the first update.
    RigidbodyComponent& right = Dynamic(Physics::CIRCLE, {0.98f, 0});
    left.velocity = Vector2D(1, 0);
    right.velocity = Vector2D(-1, 0);
    Listen(left, "left");
    Listen(right, "right");
    const std::string pair = std::to_string(left.mOwnerID) + "-" + std::to_string(right.mOwnerID);

    Update();
    // Each body's listener hears Enter then Stay for the first contact before the other body's
    // listener is called, and both entries name the pair in the same order.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "left CollisionEnter " + pair, "left CollisionStay " + pair,
                       "right CollisionEnter " + pair, "right CollisionStay " + pair}));
    ExpectNear(left.velocity, {-1, 0});
    ExpectNear(right.velocity, {1, 0});

    log.clear();
    // Five more steps at speed 1 each way take them out of contact, so each side hears Exit and
    // both contact lists empty.
    Update(5);
    EXPECT_EQ(log, (std::vector<std::string>{"left CollisionExit " + pair,
                                             "right CollisionExit " + pair}));
    EXPECT_TRUE(left.currentContacts.empty());
    EXPECT_TRUE(left.previousContacts.empty());
}

TEST_F(PhysicsSystemTest, HookFamiliesFollowEachBodysMode)
{
    Play();
    RigidbodyComponent& trigger = Dynamic(Physics::CIRCLE, {0, 0});
    trigger.mCollisionMode = Physics::TRIGGER;
    RigidbodyComponent& awake = Dynamic(Physics::CIRCLE, {0.5f, 0});
    // The sleeper overlaps the trigger at a distance of 0.5 but, in SLEEP mode, joins no contact.
    RigidbodyComponent& sleeper = Dynamic(Physics::CIRCLE, {-0.5f, 0});
    sleeper.mCollisionMode = Physics::SLEEP;
    Listen(trigger, "trigger");
    Listen(awake, "awake1");
    // With two listeners on one object, the log shows every listener gets Enter before any gets
    // Stay.
    Listen(awake, "awake2");
    Listen(sleeper, "sleeper");
    Update();
    const std::string pair =
        std::to_string(trigger.mOwnerID) + "-" + std::to_string(awake.mOwnerID);
    // Each body's own mode picks its hook family: the trigger hears trigger hooks while its
    // partner hears collision hooks for the same pair.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "trigger TriggerEnter " + pair, "trigger TriggerStay " + pair,
                       "awake1 CollisionEnter " + pair, "awake2 CollisionEnter " + pair,
                       "awake1 CollisionStay " + pair, "awake2 CollisionStay " + pair}));
    EXPECT_EQ(Position(trigger), Vector2D(0, 0)) << "a trigger pair gets no correction";
    EXPECT_EQ(sleeper.currentContacts.size(), 0u);
    // After the update the partner's id sits in the trigger's previous contacts.
    EXPECT_EQ(trigger.previousContacts, std::vector<int32_t>{awake.mOwnerID});
}

TEST_F(PhysicsSystemTest, HooksMayChangeTheWorld)
{
    Play();
    RigidbodyComponent& a = Dynamic(Physics::CIRCLE, {0, 0});
    RigidbodyComponent& b = Dynamic(Physics::CIRCLE, {0.5f, 0});
    RigidbodyComponent& c = Dynamic(Physics::CIRCLE, {-0.5f, 0});
    // All three are triggers and c overlaps a too, so a's hook, and its action, may run for more
    // than one pair.
    a.mCollisionMode = b.mCollisionMode = c.mCollisionMode = Physics::TRIGGER;
    ContactLog& hook = Listen(a, "a");
    Listen(b, "b");
    std::vector<std::unique_ptr<ContactLog>> added;
    const int32_t bId = b.mOwnerID;
    // The action attaches a behaviour, creates an object and strips b's rigidbody while the update
    // is still walking its pairs.
    hook.action = [&](GameObject& owner, Collision::Manifold&) {
        // Another behaviour, another object, and the partner's body gone.
        added.push_back(std::make_unique<ContactLog>(log, "late"));
        owner.AttachBehavior(added.back().get());
        Live().CreateGameObject();
        if (GameObject* other = Live().GetObjectHolder().Get(bId))
            other->RemoveComponent<RigidbodyComponent>();
    };
    Update();
    for (const std::string& entry : log)
        EXPECT_EQ(entry.rfind("b ", 0), std::string::npos) << entry << ": b lost its body";
    Update();
    // A second update still runs and logs, with the late behaviour and the extra object in place.
    EXPECT_FALSE(log.empty());
}

TEST_F(PhysicsSystemTest, ABoxLandsOnStaticGround)
{
    Play();
    for (bool groundMass : {true, false}) {
        SCOPED_TRACE(groundMass);
        // Ground 1 high at y -1 has its top at -0.5, where a unit box rests with its centre at 0.
        RigidbodyComponent& ground = AddBody(Physics::AABB, {0, -1}, {20, 1});
        ground.mBodyType = Physics::STATIC;
        // Each pass runs with and without ComputeMass on the ground, which stays in place either
        // way.
        if (groundMass)
            ground.ComputeMass();
        RigidbodyComponent& box = AddBody(Physics::AABB, {0, 1}, {1, 1});
        box.bUseGravity = true;
        box.mMaterial.restitution = 0;
        ground.mMaterial.restitution = 0;
        // 600 steps let the box fall, land and settle without a bounce, since both restitutions
        // are 0.
        Update(600);
        // Resting on the ground's top at -0.5, within the slop.
        EXPECT_NEAR(Position(box).y, 0.0f, 0.1f);
        EXPECT_NEAR(box.velocity.y, 0.0f, 0.1f);
        EXPECT_EQ(Position(ground), Vector2D(0, -1));
        Live().RemoveGameObject(ground.mOwnerID);
        Live().RemoveGameObject(box.mOwnerID);
    }
}

// A ball falls at 5 units per second onto a floor, both from a scene file: no script has computed
// the floor's mass, so its stored mass data is still 1, 1, 1, 1.
TEST_F(PhysicsSystemTest, ABallBouncesOffAnImmovableFloorLoadedFromAScene)
{
    // A rising kinematic floor at 1 meets the ball at -5, a closing speed of 6; fully elastic, the
    // ball leaves at 1 + 6 = 7, and inelastic it moves with the floor at 1.
    struct Case {
        const char* name;
        int floorType;
        float restitution;
        float floorSpeed;
        float ballLeaves;
    } cases[] = {
        {"static, elastic", Physics::STATIC, 1, 0, 5},
        {"static, inelastic", Physics::STATIC, 0, 0, 0},
        {"kinematic, elastic", Physics::KINEMATIC, 1, 0, 5},
        {"kinematic, inelastic", Physics::KINEMATIC, 0, 0, 0},
        {"rising kinematic, elastic", Physics::KINEMATIC, 1, 1, 7},
        {"rising kinematic, inelastic", Physics::KINEMATIC, 0, 1, 1},
    };
    // The fixture scene is read once; each case writes a changed copy into the test folder and
    // loads it as the live scene.
    std::ifstream in(std::string(VESSIN_FIXTURES_DIR) + "/scenes/dropball.scene");
    const nlohmann::json fixture = nlohmann::json::parse(in);
    const SceneTestFolder folder;
    const std::filesystem::path path = folder.Path() / "dropball.scene";
    Play();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json scene = fixture;
        // These edits take the floor as the scene's first object and the ball as its second.
        nlohmann::json& floorData = scene["Scene"][0]["Components"]["Rigidbody"];
        nlohmann::json& ballData = scene["Scene"][1]["Components"]["Rigidbody"];
        floorData["Body Type"] = c.floorType;
        floorData["Velocity"]["y"] = c.floorSpeed;
        floorData["Restitution"] = ballData["Restitution"] = c.restitution;
        folder.Write("dropball.scene", scene.dump());
        ASSERT_EQ(Live().Load(path.string()), 0);
        RigidbodyComponent& floor = *Live().FindGameObject("Floor")->GetComponentRigidbody();
        RigidbodyComponent& ball = *Live().FindGameObject("Ball")->GetComponentRigidbody();

        // The gap of 1 closes within 12 steps.
        Update(30);
        EXPECT_NEAR(ball.velocity.y, c.ballLeaves, 1e-3f);
        // The floor keeps its own speed and moves by it over 30 steps, although the ball hit it.
        EXPECT_EQ(floor.velocity, Vector2D(0, c.floorSpeed));
        ExpectNear(Position(floor), {0, -1 + c.floorSpeed * 30 * Engine::kFixedStep}, 1e-4f);
        EXPECT_EQ(floor.mMassData.inv_mass, 1.0f) << "the stored mass data stays";
    }
}

TEST_F(PhysicsSystemTest, OverlappingRestingCirclesArePushedApart)
{
    Play();
    // Both start at rest, so only positional correction can move them.
    RigidbodyComponent& a = Dynamic(Physics::CIRCLE, {0, 0});
    RigidbodyComponent& b = Dynamic(Physics::CIRCLE, {0.5f, 0});
    Update();
    // Penetration 0.5: each moves (0.5 - 0.05) / 2 * 0.4 = 0.09.
    ExpectNear(Position(a), {-0.09f, 0});
    ExpectNear(Position(b), {0.59f, 0});
}

TEST_F(PhysicsSystemTest, AnObjectThatCannotBeIntegratedEndsTheUpdate)
{
    Play();
    RigidbodyComponent& first = Dynamic(Physics::CIRCLE, {-10, 0});
    first.velocity = Vector2D(60, 0);
    // An object with a rigidbody but no transform, created between two movable bodies.
    GameObject& bare = *Live().GetObjectHolder().Get(Live().CreateGameObject());
    bare.mName = "NoTransform";
    bare.AddComponent<RigidbodyComponent>();
    RigidbodyComponent& last = Dynamic(Physics::CIRCLE, {50, 0});
    last.velocity = Vector2D(60, 0);
    last.force = Vector2D(1, 0);
    testing::internal::CaptureStdout();
    Update();
    // Integration prints this line and stops: the first body moved by 60 * dt = 1, while the last
    // neither moved nor had its force cleared.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "PhysicsSystem: Received nullptr from GetComponent<TransformComponent> When "
              "integrating velocities for object NoTransform\n");
    ExpectNear(Position(first), {-9, 0});
    EXPECT_EQ(Position(last), Vector2D(50, 0));
    EXPECT_EQ(last.force, Vector2D(1, 0)) << "not cleared";
}

// An update ended by an object it cannot integrate leaves none of its contacts to the next: the
// next update neither pushes the pair again nor looks for a body removed since.
TEST_F(PhysicsSystemTest, AnUpdateEndedEarlyLeavesNoContactsToTheNext)
{
    Play();
    Dynamic(Physics::CIRCLE, {0, 0});
    RigidbodyComponent& removed = Dynamic(Physics::CIRCLE, {0.5f, 0});
    GameObject& bare = *Live().GetObjectHolder().Get(Live().CreateGameObject());
    bare.mName = "NoTransform";
    bare.AddComponent<RigidbodyComponent>();
    const std::string line = "PhysicsSystem: Received nullptr from GetComponent<TransformComponent> "
                             "When integrating velocities for object NoTransform\n";
    // The first update meets the bare object and ends early.
    Update();
    // The partner loses its body between updates; each later update must print only the bare
    // object's line and nothing else.
    Owner(removed).RemoveComponent<RigidbodyComponent>();
    for (int step = 0; step < 3; ++step) {
        testing::internal::CaptureStdout();
        Update();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), line) << "update " << step + 2;
    }
}

TEST_F(PhysicsSystemTest, TimedForcesActThroughTheUpdate)
{
    Play();
    RigidbodyComponent& body = Dynamic(Physics::OBB, {0, 0});
    // A force of 60 for 0.5 s acts in 30 steps of 1 each on the unit inverse mass, adding 30, and
    // is gone by the end.
    Physics().forceManager.AddForce(Physics::Force(body.mOwnerID, Vector2D(60, 0), 0.5f));
    Update(30);
    EXPECT_NEAR(body.velocity.x, 30.0f, 1e-3f);
    EXPECT_EQ(Physics().forceManager.Size(), 0u);
}

} // namespace
} // namespace Vessin
