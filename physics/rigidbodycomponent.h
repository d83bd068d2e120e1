#pragma once
#include "engine/math/matrix3x3.h"
#include "engine/math/vector2d.h"
#include "objects/icomponent.h"
#include "objects/transformcomponent.h"
#include "physics/collisionfilter.h"
#include "physics/contactpointpool.h"
#include "physics/manifold.h"
#include "physics/massdata.h"
#include "physics/material.h"
#include "physics/physicsenums.h"

#include <cstdint>
#include <vector>

namespace Vessin {

class IBehavior;

// Makes its object a body of the 2D physics. The physics update turns `colliderTransform`, a copy
// of the owner's transform, into the world-space collider: centre its position, size its scale
// (x, y), angle its Euler z in degrees. A box is the unit square scaled by the size; a circle's
// radius is half the larger absolute size; a point is the centre.
class RigidbodyComponent : public IComponent {
public:
    static constexpr COMPONENT_TYPES kType = RIGIDBODY;

    struct Bounds {
        Math::Vector2D min;
        Math::Vector2D max;
    };

    IComponent* Clone() const override;
    COMPONENT_TYPES GetType() const override { return kType; }
    // The editor panel: body, material, mass, collider and filter sections; true when an edit
    // was made.
    bool DrawInspector() override;
    // Writes the 25 keys of "Rigidbody"; the inverses, the collider and the contacts are not saved.
    void Serialize(nlohmann::json& components) const override;
    // Every key but "Collision Filter" and "Offset" is required; a missing or mistyped one raises
    // the JSON library's error for the load site, keeping what was read before it. Enumerations
    // outside their range read as the default. The inverses stay as they are.
    void Deserialize(const nlohmann::json& data) override;

    // Mass and inertia from the owner transform's scale and the density; zero for a static body.
    // A result below the float epsilon is reported and leaves the inverses unchanged.
    void ComputeMass();
    // Only a dynamic body reacts. The arm adds spin unless the collider is an axis-aligned box or
    // the rotation is fixed, or the owner's scale is too small to give a finite lever.
    void ApplyAngularImpulse(const Math::Vector2D& impulse, const Math::Vector2D& arm);
    // Only a dynamic body is moved by collisions and impulses (timed forces among them); the
    // integration moves kinematic bodies too, by their stored mass data.
    bool IsDynamic() const;
    // The inverse mass that collisions work with: a static or kinematic body has infinite mass (0)
    // whatever its stored mass data, which only `ComputeMass` zeroes for a static body.
    float GetInverseMass() const;

    // T(position) R(angle) S(size) of the collider, by rows.
    Math::Matrix3x3 GetColliderMatrix() const;
    // The collider's axis-aligned bounds in world space.
    Bounds GetColliderBounds() const;
    float GetBoundingRadius() const;

    // Records a contact of this step and calls the Enter (when new) and Stay hooks of the owner's
    // behaviours with the manifold given.
    void AddCollision(int32_t other, float dt, Collision::Manifold& manifold);
    // Calls the Exit hooks for the contacts of the previous step that are gone, then makes this
    // step's contacts the previous ones.
    void UpdateCollisionExits(float dt);
    // The previous step's manifold with that object, or the first one after an error line.
    Collision::Manifold* GetPrevManifold(int32_t id);

    bool bUseGravity = false;
    bool bUseDamping = true;
    bool bFixRotation = false;
    Physics::BodyType mBodyType = Physics::DYNAMIC;
    Physics::Collider mCollider = Physics::AABB;
    Physics::CollisionMode mCollisionMode = Physics::AWAKE;
    Physics::MassData mMassData;
    Physics::Material mMaterial;
    CollisionFilter collisionFilter{"Wall", 1, 1, 0xffff};
    Math::Vector2D velocity;
    Math::Vector2D force;
    float angularVelocity = 0.0f;
    float torque = 0.0f;
    float gravityScale = 1.0f;
    float linearDamping = 1.0f;
    float angularDamping = 1.0f;
    TransformComponent colliderTransform;
    Math::Vector2D colliderOffset;
    float radius_scale = 1.0f;
    float width_scale = 1.0f;
    float height_scale = 1.0f;
    std::vector<int32_t> currentContacts;
    std::vector<int32_t> previousContacts;
    std::vector<Collision::Manifold> currentManifolds;
    std::vector<Collision::Manifold> previousManifolds;

private:
    enum class Contact { Enter, Stay, Exit };
    // The owner's behaviours get the hook of the owner body's collision mode, when the owner has a
    // body and a script (HooksReachable). A hook may add or remove behaviours, components or objects: the list is
    // walked as it was, skipping what a hook destroyed.
    void CallHooks(Contact contact, float dt, Collision::Manifold& manifold);
    bool HooksReachable() const;
    TransformComponent* GetOwnerTransform() const;

    // The storage of the contact lists of ended records, for the next ones.
    Physics::ContactPointPool mSparePoints;
};

} // namespace Vessin
