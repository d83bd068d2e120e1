// The sweeping broad phase against the all-pairs reference: the same pairs in the same order, and
// so the same simulation, bit for bit.
#include "tests/physics/physicsfixture.h"

#include "bench/bowlbodies.h"
#include "physics/broadphase.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Vessin {
namespace {

using Math::Vector2D;
using Physics::BroadPhase;

// Uses a fresh BroadPhase for each call, so nothing carries over between steps or cases; AllPairs
// below is the reference it must match.
BroadPhase::Pairs Sweep(const std::vector<BroadPhase::Body>& bodies)
{
    BroadPhase broadPhase;
    BroadPhase::Pairs pairs;
    broadPhase.FindPairs(bodies, pairs);
    return pairs;
}

BroadPhase::Pairs AllPairs(const std::vector<BroadPhase::Body>& bodies)
{
    BroadPhase::Pairs pairs;
    BroadPhase::FindAllPairs(bodies, pairs);
    return pairs;
}

// Folds every contact hook, with its object and pair, into one running hash, in call order.
class ContactTrail : public ContactListener {
public:
    explicit ContactTrail(uint64_t& hash) : mHash(&hash) { Name = "trail"; }

private:
    // Each entry holds the hook name, the owner's ID and the manifold pair. It is folded byte by
    // byte with the 64-bit FNV-1a step, so any change in the order, number or content of contact
    // calls changes the hash.
    void Heard(const char* hook, GameObject* owner, Collision::Manifold* m) override
    {
        const std::string entry = std::string(hook) + " " + std::to_string(owner->mID) + " " +
                                  std::to_string(m->a) + "-" + std::to_string(m->b) + ";";
        for (unsigned char c : entry)
            *mHash = (*mHash ^ c) * 1099511628211ull;
    }
    // Points at the caller's hash, which must outlive every update while the trail is attached.
    uint64_t* mHash;
};

class BroadPhaseTest : public PhysicsFixture {
protected:
    RigidbodyComponent& Body(Physics::Collider collider, Vector2D position, Vector2D size = {1, 1},
                             float angle = 0.0f)
    {
        RigidbodyComponent& body = AddBody(collider, position, size, angle);
        body.bUseDamping = false;
        return body;
    }

    RigidbodyComponent& StaticBody(Physics::Collider collider, Vector2D position, Vector2D size,
                                   float angle = 0.0f)
    {
        RigidbodyComponent& body = AddBody(collider, position, size, angle);
        body.mBodyType = Physics::STATIC;
        return body;
    }

    // The bits of every object's pose and motion, in slot order.
    std::vector<uint32_t> StateBits()
    {
        std::vector<float> values;
        ObjectHolder& objects = Live().GetObjectHolder();
        for (std::size_t slot = 0; slot < objects.Size(); ++slot) {
            const GameObject& object = *objects.Get(static_cast<int32_t>(slot));
            const TransformComponent& t = *object.GetComponentTransform();
            const RigidbodyComponent& b = *object.GetComponentRigidbody();
            values.insert(values.end(), {t.position.x, t.position.y, t.position.z, t.rotation.z,
                                         b.velocity.x, b.velocity.y, b.angularVelocity});
        }
        std::vector<uint32_t> bits(values.size());
        std::memcpy(bits.data(), values.data(), values.size() * sizeof(float));
        return bits;
    }

    // The trails live as long as the fixture because the objects keep pointers to them after each
    // run returns.
    std::vector<std::unique_ptr<ContactTrail>> trails;
};

TEST_F(BroadPhaseTest, SweepFindsThePairsOfTheReferenceInItsOrder)
{
    // Each case gives a scene builder and how many fixed steps to compare after it.
    struct Case {
        const char* name;
        std::function<void()> build;
        int steps;
    } cases[] = {
        {"the bowl of 500 bodies", [&] { BowlScene::Build(Live(), Physics(), 500); }, 60},
        {"touching and coincident colliders",
         [&] {
             // Unit boxes one unit apart share edges, and the box at (1, 1) touches the row from
             // above. Circles and points come in coincident pairs.
             for (float x : {0.0f, 1.0f, 2.0f})
                 Body(Physics::AABB, {x, 0});
             Body(Physics::AABB, {1, 1});
             Body(Physics::CIRCLE, {5, 5});
             Body(Physics::CIRCLE, {5, 5});
             Body(Physics::POINT, {8, 8});
             Body(Physics::POINT, {8, 8});
             Body(Physics::AABB, {8.5f, 8.5f});
             Body(Physics::OBB, {2.5f, 0}, {1, 1}, 45);
         },
         3},
        {"static against static",
         [&] {
             StaticBody(Physics::OBB, {0, 0}, {10, 1}, 20);
             StaticBody(Physics::AABB, {0, 0.5f}, {1, 1});
             StaticBody(Physics::CIRCLE, {4, 0}, {2, 2});
             Body(Physics::CIRCLE, {4, 1});
         },
         3},
        {"filters",
         [&] {
             // Groups repeat, 2 and 4 twice, and every circle overlaps every other, so only the
             // filters decide which pairs remain.
             for (int32_t group : {0, 1, 2, 3, 4, 5, 2, 4}) {
                 RigidbodyComponent& body = Body(Physics::CIRCLE, {group * 0.1f, 0});
                 body.collisionFilter = CollisionFilter("Own", group, 2, 0b11101);
             }
         },
         3},
        {"triggers and sleepers",
         [&] {
             // Trigger and sleeping bodies overlapping ordinary ones must be kept or dropped the
             // same way by both searches.
             Body(Physics::CIRCLE, {0, 0}).mCollisionMode = Physics::TRIGGER;
             Body(Physics::AABB, {0.5f, 0}).mCollisionMode = Physics::SLEEP;
             Body(Physics::CIRCLE, {-0.5f, 0});
             Body(Physics::OBB, {0, 0.5f}).mCollisionMode = Physics::TRIGGER;
         },
         3},
        {"offsets",
         [&] {
             // Apart by their transforms, together by their colliders, and the other way round.
             Body(Physics::CIRCLE, {0, 0}).colliderOffset = Vector2D(5, 0);
             Body(Physics::AABB, {5.5f, 0});
             Body(Physics::CIRCLE, {20, 0}).colliderOffset = Vector2D(0, -3);
             Body(Physics::CIRCLE, {20.5f, 0}).colliderOffset = Vector2D(0, 3);
         },
         3},
        {"a body leaving the pile",
         [&] {
             // A ten by ten grid at 0.9 spacing, so neighbouring unit bodies overlap by 0.1. The
             // two fast bodies then cut through the pile and leave it.
             for (int i = 0; i < 100; ++i)
                 Body(i % 2 ? Physics::CIRCLE : Physics::AABB, {i % 10 * 0.9f, i / 10 * 0.9f});
             Body(Physics::CIRCLE, {4, 4}).velocity = Vector2D(0, 900);
             Body(Physics::AABB, {4.5f, 4}).velocity = Vector2D(-700, 0);
         },
         30},
    };
    Play();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty scene, so bodies from an earlier case take no part.
        Live().GetObjectHolder().Clear();
        Live().ClearComponents();
        c.build();
        std::size_t found = 0;
        for (int step = 0; step < c.steps; ++step) {
            Physics().Update(Engine::kFixedStep);
            // Both searches read the participants as left by this step, so every intermediate
            // state is compared, not only the last.
            const BroadPhase::Pairs expected = AllPairs(Physics().Participants());
            ASSERT_EQ(Sweep(Physics().Participants()), expected) << "step " << step;
            found += expected.size();
        }
        // A case that never produced a pair would compare nothing.
        EXPECT_GT(found, 0u);
    }
}

TEST_F(BroadPhaseTest, BoundsThatCannotBeSortedMeetAsInTheReference)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const CollisionFilter own;
    const CollisionFilter player("Player", 2, 2, 0b11011);
    const CollisionFilter projectile("PlayerProjectile", 3, 4, 0b11101);
    // Each body gives min x, min y, max x, max y, then its filter, an id and a flag. NaN, infinite
    // and reversed bounds cannot be ordered, yet the sweep must still return the reference's
    // pairs.
    const std::vector<BroadPhase::Body> bodies = {
        {0, 0, 1, 1, &own, 10, false},
        {nan, 0, 1, 1, &own, 11, false}, // meets everything its filter allows
        {2, 2, 3, 3, &own, 12, true},
        {0, nan, nan, 1, &own, 13, true}, // not a second static
        {-inf, 5, inf, 6, &player, 14, false}, // spans the whole x axis
        {1, 5, 0, 6, &projectile, 15, false}, // reversed on x, and filtered out
        {4, 5.5f, 4, 5.5f, &own, 16, false}, // a point on the long one
        {nan, nan, nan, nan, &player, 17, false},
        {0.5f, 0.5f, 2, 2, &own, 18, false}, // touches 12
        {-0.0f, 0, 0, 0, &own, 19, false}, // a point on 10's corner
    };
    const BroadPhase::Pairs expected = AllPairs(bodies);
    EXPECT_EQ(Sweep(bodies), expected);
    // Pins the reference's own count, so both searches cannot agree on a wrong or empty list.
    EXPECT_EQ(expected.size(), 19u);
}

TEST_F(BroadPhaseTest, TheBowlStepsBitForBitAsWithTheReference)
{
    struct Run {
        std::vector<uint32_t> state;
        std::vector<uint64_t> contacts; // the trail's hash after each step
    };
    auto run = [&](bool allPairs) {
        BowlScene::Build(Live(), Physics(), 500);
        // True selects the all-pairs search inside the physics update, for the reference run.
        Physics().broadPhase.bAllPairs = allPairs;
        // The 64-bit FNV-1a offset basis.
        uint64_t hash = 14695981039346656037ull;
        auto trail = std::make_unique<ContactTrail>(hash);
        ObjectHolder& objects = Live().GetObjectHolder();
        for (std::size_t slot = 0; slot < objects.Size(); ++slot)
            objects.Get(static_cast<int32_t>(slot))->AttachBehavior(trail.get());
        trails.push_back(std::move(trail));
        Run result;
        for (int step = 0; step < BowlScene::kSteps; ++step) {
            Physics().Update(BowlScene::kStep);
            // Recording the hash after every step lets the first differing step be named.
            result.contacts.push_back(hash);
        }
        result.state = StateBits();
        return result;
    };
    Play();
    const Run reference = run(true);
    const Run swept = run(false);
    ASSERT_EQ(swept.contacts.size(), reference.contacts.size());
    for (std::size_t step = 0; step < reference.contacts.size(); ++step)
        ASSERT_EQ(swept.contacts[step], reference.contacts[step])
            << "contacts differ in step " << step;
    EXPECT_EQ(swept.state, reference.state);
    // Guards against a run where nothing touched, in which both hashes would agree trivially.
    EXPECT_NE(reference.contacts.front(), reference.contacts.back()) << "the bodies touched";
}

} // namespace
} // namespace Vessin
