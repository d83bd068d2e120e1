// physics/: rigid bodies, shapes, collision tests and the physics step.
// Includes engine/ and objects/; the simulation gate comes from the engine.
#pragma once
#include "engine/isystem.h"
#include "engine/math/vector2d.h"
#include "physics/broadphase.h"
#include "physics/collisionfilter.h"
#include "physics/contactpointpool.h"
#include "physics/forcemanager.h"
#include "physics/manifold.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vessin {

class GameObject;
class RigidbodyComponent;
class TransformComponent;

// Advances the 2D physics of the live scene once per fixed step: refreshes every collider (while
// the simulation stands, once per pass of the frame loop, and only the changed ones), then, while
// it runs, solver iterations of broad phase, collision tests, impulses, contact events,
// integration, timed forces and positional correction, and last the ended contacts.
// Owns the collision-filter presets with their category names, the timed forces, the gravity and
// the global damping.
class PhysicsSystem : public ISystem {
public:
    static constexpr Math::Vector2D kDefaultGravity{0.0f, -2.0f, 0.0f};
    static constexpr int32_t kFilterCount = 16;

    // Fills the presets and the category names.
    void Init() override;
    void Update(float dt) override;

    // `bDisabled` stops the stepping: EnablePhysics sets it and DisablePhysics clears it, as
    // scripts know them.
    void TogglePhysics() { bDisabled = !bDisabled; }
    void EnablePhysics() { bDisabled = true; }
    void DisablePhysics() { bDisabled = false; }

    Math::Vector2D Get_Gravity() const { return mGravity; }
    // Keeps x and y; gravity has no z.
    void Set_Gravity(const Math::Vector2D& gravity) { mGravity = {gravity.x, gravity.y, 0.0f}; }
    float Get_LinearDamping() const { return mLinearDamping; }
    void Set_LinearDamping(float damping) { mLinearDamping = damping; }
    float Get_AngularDamping() const { return mAngularDamping; }
    void Set_AngularDamping(float damping) { mAngularDamping = damping; }

    // The body's own filter for group index 0, else the preset of its index. An index naming no
    // preset is reported once and reads as 0.
    const CollisionFilter& FilterInEffect(const RigidbodyComponent& body) const;

    std::array<std::string, kFilterCount> mFilterBitNames;
    std::array<CollisionFilter, kFilterCount> mFilterPresets;
    Physics::ForceManager forceManager;
    Math::Vector2D mGravity = kDefaultGravity;
    float mLinearDamping = 0.99f;
    float mAngularDamping = 0.99f;
    bool bDisabled = false;
    bool bIntegrate = true;
    bool bPositionalCorrection = true;
    uint32_t mIterations = 1;
    // Finds the pairs that the collision tests look at.
    Physics::BroadPhase broadPhase;

    // The bodies that the last iteration's broad phase was given, in slot order.
    const std::vector<Physics::BroadPhase::Body>& Participants() const { return mParticipants; }

private:
    // Fills mBodies.
    void FindBodies();
    // Turns every active body's collider copy into its world-space collider; while the simulation
    // stands, only those whose inputs changed.
    void RefreshColliders(bool simulating);
    // What the body's collider is made from, and the collider as it stands.
    static uint64_t ColliderDigest(const RigidbodyComponent& body,
                                   const TransformComponent& transform);
    static void RefreshCollider(RigidbodyComponent& body, const TransformComponent& transform);
    bool SimulationRuns() const;
    // The frame loop's pass count; 0 outside the loop, where every update refreshes.
    static uint64_t CurrentPass();
    // One solver iteration; false when the integration met an object it cannot integrate, which
    // ends the whole update.
    bool Iterate(uint32_t iteration, float dt);
    void CollectParticipants(uint32_t iteration);
    void NarrowPhase();
    void DeliverContacts(float dt);
    // Also fills mBodies when it completes.
    bool Integrate(uint32_t iteration, float dt);
    // Uses mBodies as the integration found them, or finds them itself.
    void ClearForces(bool bodiesFound);
    void ReportCollisionExits(float dt);

    // The active objects that have a body, with the body, in slot order, as the last walk found
    // them. Hooks may add and remove objects and components, so it holds only until one runs.
    std::vector<std::pair<GameObject*, RigidbodyComponent*>> mBodies;
    // The bodies that take part in this iteration, in slot order.
    std::vector<Physics::BroadPhase::Body> mParticipants;
    Physics::BroadPhase::Pairs mPairs;
    std::vector<Collision::Manifold> mManifolds;
    // The pass whose last update stopped at the gate after refreshing the colliders; 0 for none.
    uint64_t mRefreshedIdlePass = 0;
    // ColliderDigest of each body of mBodies as its collider was last made while standing still.
    std::vector<uint64_t> mColliderDigests;
    // The storage of the contact lists of failed tests and of past iterations' records.
    Physics::ContactPointPool mSparePoints;
};

} // namespace Vessin
