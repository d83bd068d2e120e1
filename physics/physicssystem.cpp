#include "physics/physicssystem.h"

#include "engine/engine.h"
#include "engine/math/digest.h"
#include "engine/timesystem.h"
#include "objects/factory.h"
#include "objects/gameobject.h"
#include "objects/transformcomponent.h"
#include "physics/livebodies.h"
#include "physics/physicsmanifold.h"
#include "physics/rigidbodycomponent.h"

#include <iostream>

namespace Vessin {

namespace {

ObjectHolder* LiveObjects()
{
    if (!gEngine || !gEngine->mFactory)
        return nullptr;
    return &gEngine->mFactory->GetLiveScene().GetObjectHolder();
}

// Calls the function on every active object of the live scene in slot order. By index: a hook
// may create objects, which the pool never moves.
template <class Function> void ForEachActiveObject(Function function)
{
    ObjectHolder* objects = LiveObjects();
    if (!objects)
        return;
    for (std::size_t slot = 0; slot < objects->Size(); ++slot) {
        GameObject& object = *objects->Get(static_cast<int32_t>(slot));
        if (object.mActive && !function(object))
            return;
    }
}

// Calls the function with every active object that has a body, and its body, in slot order. The
// mask comes first: most objects of a scene have no body, and it is cheaper than the lookup.
template <class Function> void ForEachActiveBody(Function function)
{
    ForEachActiveObject([&function](GameObject& object) {
        if (!object.mComponentMask.test(RIGIDBODY))
            return true;
        RigidbodyComponent* body = object.GetComponentRigidbody();
        return !body || function(object, *body);
    });
}

glm::vec3 ToVec3(const Math::Vector2D& v)
{
    return glm::vec3(v.x, v.y, v.z);
}

} // namespace

void PhysicsSystem::Init()
{
    mFilterPresets[0] = CollisionFilter("Custom Filter", 0, 1, 0xffff);
    mFilterPresets[1] = CollisionFilter("Wall", 1, 1, 0xffff);
    mFilterPresets[2] = CollisionFilter("Player", 2, 2, 0b11011);
    mFilterPresets[3] = CollisionFilter("PlayerProjectile", 3, 4, 0b11101);
    mFilterPresets[4] = CollisionFilter("Enemy", 4, 8, 0b01111);
    mFilterPresets[5] = CollisionFilter("EnemyProjectile", 5, 16, 0b10111);
    for (int32_t i = 6; i < kFilterCount; ++i)
        mFilterPresets[i] = CollisionFilter();
    mFilterBitNames = {"Wall", "Player", "PlayerProjectile", "Enemy", "EnemyProjectile"};
}

const CollisionFilter& PhysicsSystem::FilterInEffect(const RigidbodyComponent& body) const
{
    const int32_t group = body.collisionFilter.groupIndex;
    if (group > 0 && group < kFilterCount)
        return mFilterPresets[group];
    if (group != 0) {
        static bool reported = false;
        if (!reported) {
            reported = true;
            std::cout << "[Physics] Group Index " << group
                      << " names no filter preset; using the body's own filter" << std::endl;
        }
    }
    return body.collisionFilter;
}

bool PhysicsSystem::SimulationRuns() const
{
    return !bDisabled && gEngine && gEngine->SimulationGateOpen();
}

void PhysicsSystem::Update(float dt)
{
    // The steps of a pass follow one another with nothing run between them, so after a step that
    // stopped at the gate the colliders are still what the refresh made them.
    const bool runs = SimulationRuns();
    const uint64_t pass = CurrentPass();
    if (pass == 0 || pass != mRefreshedIdlePass)
        RefreshColliders(runs);
    if (!runs) {
        mRefreshedIdlePass = pass;
        return;
    }
    mRefreshedIdlePass = 0;
    for (uint32_t it = 0; it < mIterations; ++it)
        if (!Iterate(it, dt))
            return;
    ReportCollisionExits(dt);
}

uint64_t PhysicsSystem::CurrentPass()
{
    return gEngine && gEngine->mTimeSystem ? gEngine->mTimeSystem->mFrameCount : 0;
}

void PhysicsSystem::FindBodies()
{
    mBodies.clear();
    ForEachActiveBody([this](GameObject& object, RigidbodyComponent& body) {
        mBodies.emplace_back(&object, &body);
        return true;
    });
}

void PhysicsSystem::RefreshColliders(bool simulating)
{
    FindBodies();
    if (simulating) {
        mColliderDigests.clear();
        for (const auto& [object, body] : mBodies)
            if (const TransformComponent* transform = object->GetComponentTransform())
                RefreshCollider(*body, *transform);
        return;
    }
    // Standing still, a collider is made again only when what it is made from, or the collider
    // itself (a load puts a fresh one in), changed since it was made.
    mColliderDigests.resize(mBodies.size());
    for (std::size_t i = 0; i < mBodies.size(); ++i) {
        RigidbodyComponent& body = *mBodies[i].second;
        const TransformComponent* transform = mBodies[i].first->GetComponentTransform();
        if (!transform || ColliderDigest(body, *transform) == mColliderDigests[i])
            continue;
        RefreshCollider(body, *transform);
        mColliderDigests[i] = ColliderDigest(body, *transform);
    }
}

uint64_t PhysicsSystem::ColliderDigest(const RigidbodyComponent& body,
                                       const TransformComponent& transform)
{
    Digest digest;
    digest.Add(&body);
    digest.Add(body.mCollider);
    digest.Add(body.colliderOffset);
    digest.Add(body.width_scale);
    digest.Add(body.height_scale);
    digest.Add(body.radius_scale);
    AddPose(digest, body.colliderTransform);
    // The object's pose and its ancestors': the world placement is made of them all.
    for (const TransformComponent* link = &transform; link; link = link->parent) {
        digest.Add(link);
        AddPose(digest, *link);
    }
    return digest.Value();
}

void PhysicsSystem::RefreshCollider(RigidbodyComponent& body, const TransformComponent& transform)
{
    TransformComponent& collider = body.colliderTransform;
    collider = transform;
    // Step 1: the offset turns with the object's own angle.
    Math::Vector2D offset = body.colliderOffset;
    offset.Rotate(collider.rotation.z);
    collider.position += ToVec3(offset);
    // Step 2: the size is the object's world scale times the shape's factors.
    glm::vec3 size = collider.scale;
    switch (Physics::InRange(body.mCollider)) {
    case Physics::AABB:
    case Physics::OBB:
        size.x *= body.width_scale;
        size.y *= body.height_scale;
        break;
    case Physics::CIRCLE:
        size *= body.radius_scale;
        break;
    default:
        break;
    }
    if (collider.parent)
        size *= collider.parent->GetHierarchyScale();
    collider.scale = size;
    // Step 3: world placement. The orientation is rebuilt from the Euler angles first, so that a
    // box that nothing has drawn since it turned collides as it stands.
    collider.position = collider.GetWorldPosition();
    collider.GetLocalMatrix();
    collider.orientation = collider.GetWorldRotation();
    collider.rotation = TransformComponent::QuaternionToEuler(collider.orientation);
    // Step 4: an axis-aligned collider covers its rotated box.
    if (Physics::InRange(body.mCollider) == Physics::AABB) {
        const RigidbodyComponent::Bounds bounds = body.GetColliderBounds();
        collider.scale = glm::vec3(bounds.max.x - bounds.min.x, bounds.max.y - bounds.min.y, 0.0f);
        static const glm::quat kUnturned(1.0f, 0.0f, 0.0f, 0.0f);
        static const glm::vec3 kUnturnedAngles = TransformComponent::QuaternionToEuler(kUnturned);
        collider.orientation = kUnturned;
        collider.rotation = kUnturnedAngles;
    }
}

bool PhysicsSystem::Iterate(uint32_t iteration, float dt)
{
    CollectParticipants(iteration);
    broadPhase.FindPairs(mParticipants, mPairs);
    NarrowPhase();
    for (Collision::Manifold& m : mManifolds)
        PhysicsManifold::Initialize(m, dt);
    for (Collision::Manifold& m : mManifolds)
        PhysicsManifold::ApplyImpulse(m);
    DeliverContacts(dt);
    const bool integrated = !bIntegrate || Integrate(iteration, dt);
    if (integrated) {
        if (bIntegrate)
            forceManager.Update(dt);
        if (bPositionalCorrection)
            for (Collision::Manifold& m : mManifolds)
                PhysicsManifold::PositionalCorrection(m);
        ClearForces(bIntegrate);
    }
    // The lists are this iteration's, also when it ended early: kept, they would add the
    // contacts of objects since removed to every later update, more at every step.
    mPairs.clear();
    for (Collision::Manifold& m : mManifolds)
        mSparePoints.Keep(m.contactPoints);
    mManifolds.clear();
    return integrated;
}

void PhysicsSystem::CollectParticipants(uint32_t iteration)
{
    // Until the first contact events, no hook has run since the collider refresh found the bodies.
    if (iteration > 0)
        FindBodies();
    mParticipants.clear();
    for (const auto& [object, body] : mBodies) {
        const RigidbodyComponent::Bounds bounds = body->GetColliderBounds();
        mParticipants.push_back({bounds.min.x, bounds.min.y, bounds.max.x, bounds.max.y,
                                 &FilterInEffect(*body), object->mID,
                                 Physics::InRange(body->mBodyType) == Physics::STATIC});
    }
}

void PhysicsSystem::NarrowPhase()
{
    for (const auto& [a, b] : mPairs) {
        Collision::Manifold m(a, b);
        m.contactPoints = mSparePoints.Take();
        if (PhysicsManifold::Solve(m))
            mManifolds.push_back(std::move(m));
        else
            mSparePoints.Keep(m.contactPoints);
    }
}

void PhysicsSystem::DeliverContacts(float dt)
{
    // The bodies are looked up again for each call: a hook may add or remove components and
    // objects. The pools never move, so what a hook destroyed is still readable.
    for (Collision::Manifold& m : mManifolds) {
        RigidbodyComponent* A = Physics::LiveBody(m.a);
        RigidbodyComponent* B = Physics::LiveBody(m.b);
        if (!A || !B) {
            Physics::ReportMissingComponent("PhysicsSystem", "RigidbodyComponent", A ? m.b : m.a);
            continue;
        }
        if (Physics::InRange(A->mCollisionMode) == Physics::SLEEP ||
            Physics::InRange(B->mCollisionMode) == Physics::SLEEP)
            continue;
        A->AddCollision(m.b, dt, m);
        if (RigidbodyComponent* stillB = Physics::LiveBody(m.b))
            stillB->AddCollision(m.a, dt, m);
    }
}

bool PhysicsSystem::Integrate(uint32_t iteration, float dt)
{
    const float n = static_cast<float>(mIterations);
    bool complete = true;
    mBodies.clear();
    ForEachActiveObject([&](GameObject& object) {
        if (!object.mComponentMask.test(RIGIDBODY))
            return true;
        RigidbodyComponent* body = object.GetComponentRigidbody();
        if (body)
            mBodies.emplace_back(&object, body);
        if (body && Physics::InRange(body->mBodyType) == Physics::STATIC)
            return true;
        TransformComponent* transform = object.GetComponentTransform();
        if (!body || !transform) {
            std::cout << "PhysicsSystem: Received nullptr from GetComponent<"
                      << (body ? "TransformComponent" : "RigidbodyComponent")
                      << "> When integrating velocities for object " << object.mName << std::endl;
            complete = false;
            return false;
        }
        RigidbodyComponent& b = *body;
        // Integration reads the stored mass data of kinematic and dynamic bodies alike: only
        // collisions take a kinematic body's mass as infinite. A body whose stored inverse mass
        // is 0 stays put.
        if (b.mMassData.inv_mass == 0.0f)
            return true;
        // The position moves with the velocity the step began with.
        transform->position += ToVec3(b.velocity * dt / n);
        transform->rotation.z += dt * b.angularVelocity / n;
        if (iteration == 0 && b.bUseGravity)
            b.velocity = b.velocity + mGravity * dt * b.gravityScale;
        b.velocity = b.velocity + b.force * b.mMassData.inv_mass * (dt / n);
        b.angularVelocity += b.torque * b.mMassData.inv_inertia * (dt / n);
        if (iteration == 0 && b.bUseDamping) {
            b.velocity = b.velocity * (mLinearDamping * b.linearDamping);
            b.angularVelocity *= mAngularDamping * b.angularDamping;
        }
        return true;
    });
    return complete;
}

void PhysicsSystem::ClearForces(bool bodiesFound)
{
    if (!bodiesFound)
        FindBodies();
    for (const auto& [object, body] : mBodies) {
        body->force = Math::Vector2D();
        body->torque = 0.0f;
    }
}

void PhysicsSystem::ReportCollisionExits(float dt)
{
    ForEachActiveBody([dt](GameObject&, RigidbodyComponent& body) {
        body.UpdateCollisionExits(dt);
        return true;
    });
}

} // namespace Vessin
