/*
 * Resolves one colliding pair per manifold. Solve picks the collision test for the two collider
 * shapes, Initialize mixes the pair's materials and drops bounce for resting contacts,
 * ApplyImpulse changes velocities, and PositionalCorrection pushes the transforms apart. Each
 * entry point looks both bodies up again by object id through FindBodies, and does nothing but
 * report when either one is gone. The physics step calls Initialize on every manifold before any
 * ApplyImpulse, because the impulse reads the restitution and frictions that Initialize stored in
 * the manifold.
 */
#include "physics/physicsmanifold.h"

#include "engine/engine.h"
#include "objects/transformcomponent.h"
#include "physics/collision.h"
#include "physics/livebodies.h"
#include "physics/physicssystem.h"
#include "physics/rigidbodycomponent.h"

#include <cmath>

namespace Vessin {
namespace PhysicsManifold {

namespace {

using Math::Vector2D;

// Serves as the margin of the resting-speed test and as the size under which a friction impulse
// counts as none.
constexpr float kEpsilon = 1.1920929e-7f;
// A summed inverse mass below this treats the pair as immovable and sends it to
// InfiniteMassCorrection.
constexpr float kInverseMassFloor = 1e-7f;
// Penetration up to this depth is never corrected; only the excess counts.
constexpr float kSlop = 0.05f;
// The fraction of the excess penetration that one PositionalCorrection call removes.
constexpr float kCorrectionShare = 0.4f;

struct Bodies {
    RigidbodyComponent* A = nullptr;
    RigidbodyComponent* B = nullptr;
};

// Both bodies, or false after the line "<operation>: Received nullptr from
// GetComponent<RigidbodyComponent> ... object: <name of the object without one>".
bool FindBodies(const Collision::Manifold& m, const char* operation, Bodies& bodies)
{
    bodies.A = Physics::LiveBody(m.a);
    bodies.B = Physics::LiveBody(m.b);
    if (bodies.A && bodies.B)
        return true;
    // When both bodies are missing, object a is the one reported; otherwise it is the object whose
    // body was not found.
    Physics::ReportMissingComponent(operation, "RigidbodyComponent", bodies.A ? m.b : m.a);
    return false;
}

// The object's own transform position; the collider's centre for an object without a transform.
Vector2D Centre(int32_t id, const RigidbodyComponent& body)
{
    const TransformComponent* transform = Physics::LiveTransform(id);
    const glm::vec3& p = transform ? transform->position : body.colliderTransform.position;
    return Vector2D(p.x, p.y, p.z);
}

// The velocity of a point at the arm from the centre of a spinning body.
Vector2D PointVelocity(const RigidbodyComponent& body, const Vector2D& arm)
{
    const float w = body.angularVelocity;
    // This is the 2D cross product of the spin with the arm: w 2 with arm (1,0) adds (0,2).
    return body.velocity + Vector2D(-w * arm.y, w * arm.x, 0.0f);
}

// A pair where either body is in another mode, such as a trigger or a sleeping body, gets no
// impulse and no positional correction.
bool BothAwake(const Bodies& bodies)
{
    return Physics::InRange(bodies.A->mCollisionMode) == Physics::AWAKE &&
           Physics::InRange(bodies.B->mCollisionMode) == Physics::AWAKE;
}

Vector2D Gravity()
{
    // Falls back to the default gravity when there is no engine or no physics system.
    if (gEngine && gEngine->mPhysicsSystem)
        return gEngine->mPhysicsSystem->Get_Gravity();
    return PhysicsSystem::kDefaultGravity;
}

} // namespace

bool Solve(Collision::Manifold& m)
{
    Bodies bodies;
    if (!FindBodies(m, "PhysicsManifold::Solve", bodies))
        return false;
    const int32_t row = Physics::InRange(bodies.A->mCollider);
    const int32_t column = Physics::InRange(bodies.B->mCollider);
    // The table is row-major: A's collider picks the row and B's the column, so the order of a and
    // b selects the test.
    return Collision::CollisionTable[row * Physics::kColliderCount + column](m);
}

void Initialize(Collision::Manifold& m, float dt)
{
    Bodies bodies;
    if (!FindBodies(m, "PhysicsManifold::Solve", bodies))
        return;
    const Physics::Material& a = bodies.A->mMaterial;
    const Physics::Material& b = bodies.B->mMaterial;
    // Restitution takes the smaller value and the frictions the mean. For example, restitutions
    // 0.2 and 0.8 give e 0.2, and static frictions 0.4 and 0.6 give sf 0.5.
    m.e = b.restitution < a.restitution ? b.restitution : a.restitution;
    m.sf = (b.static_friction + a.static_friction) * 0.5f;
    m.df = (b.dynamic_friction + a.dynamic_friction) * 0.5f;
    const Vector2D g = Gravity();
    // This is a squared speed. With gravity (0,-2) and dt 1/60, 4 * 0.0167 ≈ 0.067, so a contact
    // point slower than about 0.26 counts as resting.
    const float restingSpeed2 = (g * g) * dt + kEpsilon;
    const Vector2D pA = Centre(m.a, *bodies.A);
    const Vector2D pB = Centre(m.b, *bodies.B);
    // One resting point is enough to remove the bounce for the whole manifold.
    for (const Vector2D& c : m.contactPoints) {
        const Vector2D rv = PointVelocity(*bodies.B, c - pB) - PointVelocity(*bodies.A, c - pA);
        if (rv * rv < restingSpeed2) {
            m.e = 0.0f;
            return;
        }
    }
}

void InfiniteMassCorrection(Collision::Manifold& m)
{
    Bodies bodies;
    if (!FindBodies(m, "PhysicsManifold::InfiniteMassCorrection", bodies))
        return;
    // A kinematic body keeps the velocity it was given: collisions never move it.
    for (RigidbodyComponent* body : {bodies.A, bodies.B})
        if (body->IsDynamic())
            body->velocity = Vector2D();
}

void ApplyImpulse(Collision::Manifold& m)
{
    Bodies bodies;
    if (!FindBodies(m, "PhysicsManifold::ApplyImpulse", bodies) || !BothAwake(bodies))
        return;
    RigidbodyComponent& A = *bodies.A;
    RigidbodyComponent& B = *bodies.B;
    // Static and kinematic bodies add 0 here, so a pair of them sums to 0 and falls below the
    // floor.
    const float s = A.GetInverseMass() + B.GetInverseMass();
    if (s < kInverseMassFloor) {
        InfiniteMassCorrection(m);
        return;
    }
    // Only the linear velocities enter the impulse; spin counts only in Initialize's resting test.
    const Vector2D rv = B.velocity - A.velocity;
    const Vector2D& n = m.normal;
    const float vn = rv * n;
    // Separating pairs, and a record a caller emptied, get nothing.
    if (vn > 0.0f || m.contactPoints.empty())
        return;
    // The impulse is split evenly among the points, so each of two points gets half.
    const float k = static_cast<float>(m.contactPoints.size());

    // Step 1: the normal impulse and the friction impulse, shared by every point.
    const float j = (-(1.0f + m.e) * vn / s) / k;
    const Vector2D t = (rv - n * vn).GetNormalized();
    const float jt = (-(t * rv) / s) / k;
    Vector2D f;
    // Coulomb rule: while the stopping impulse jt stays below sf*j it is used as is; beyond that,
    // the dynamic friction share of j acts along the tangent.
    if (std::fabs(jt) > kEpsilon)
        f = j * m.sf <= std::fabs(jt) ? t * (-j) * m.df : t * jt;

    // Step 2: both impulses at every point; only dynamic bodies react.
    const Vector2D pA = Centre(m.a, A);
    const Vector2D pB = Centre(m.b, B);
    const Vector2D impulse = n * j;
    for (const Vector2D& c : m.contactPoints) {
        const Vector2D rA = c - pA;
        const Vector2D rB = c - pB;
        // A receives the opposite of what B receives; ApplyAngularImpulse ignores any body that is
        // not dynamic.
        A.ApplyAngularImpulse(-impulse, rA);
        B.ApplyAngularImpulse(impulse, rB);
        A.ApplyAngularImpulse(-f, rA);
        B.ApplyAngularImpulse(f, rB);
    }
}

void PositionalCorrection(Collision::Manifold& m)
{
    Bodies bodies;
    if (!FindBodies(m, "PhysicsManifold::PositionalCorrection", bodies))
        return;
    TransformComponent* tA = Physics::LiveTransform(m.a);
    TransformComponent* tB = Physics::LiveTransform(m.b);
    // The transform check comes before the awake check, so a missing transform is reported even
    // for pairs that are not awake.
    if (!tA || !tB) {
        Physics::ReportMissingComponent("PhysicsManifold::PositionalCorrection",
                                        "TransformComponent", tA ? m.b : m.a);
        return;
    }
    if (!BothAwake(bodies))
        return;
    // Only dynamic bodies have an inverse mass here, so only they move.
    const float invA = bodies.A->GetInverseMass();
    const float invB = bodies.B->GetInverseMass();
    const float s = invA + invB;
    // Both inverse masses being zero means neither body can move; returning here also avoids a
    // division by zero.
    if (s == 0.0f)
        return;
    // Example: penetration 0.15 with invA 1 and invB 0 gives (0.15-0.05)/1*0.4 = 0.04, so A moves
    // 0.04 against the normal and B stays where it is.
    const float amount = std::fmax(m.penetration - kSlop, 0.0f) / s * kCorrectionShare;
    const Vector2D corr = m.normal * amount;
    const Vector2D moveA = corr * invA;
    const Vector2D moveB = corr * invB;
    tA->position -= glm::vec3(moveA.x, moveA.y, moveA.z);
    tB->position += glm::vec3(moveB.x, moveB.y, moveB.z);
}

} // namespace PhysicsManifold
} // namespace Vessin
