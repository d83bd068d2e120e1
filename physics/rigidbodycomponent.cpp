/*
 * Holds the per-object state of a 2D rigid body and the work done on it directly: JSON round
 * trips, mass from the owner's scale and density, the velocity change from an impulse, the world
 * collider matrix and its bounding box, and contact bookkeeping. During a step the physics system
 * calls AddCollision for each contact, which records the other object and a copy of the manifold
 * and calls the enter and stay hooks. UpdateCollisionExits then runs once at the end of the step,
 * calls exit hooks for contacts that did not recur, and swaps the current lists into the previous
 * ones. Hooks reach only the owner's behaviours, and only when the owner has a script. Contact
 * point storage circulates through mSparePoints instead of being freed.
 */
#include "physics/rigidbodycomponent.h"

#include "engine/math/jsonfloat.h"
#include "objects/gameobject.h"
#include "objects/ibehavior.h"
#include "objects/scene.h"
#include "physics/jsonnumber.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <utility>

namespace Vessin {

namespace {

// The smallest mass that ComputeMass accepts.
constexpr float kEpsilon = 1.1920929e-7f;
// With scale.x as the diameter d, a circle's area is d*d times this.
constexpr float kQuarterPi = 0.7853981f;
// Turns the degree angle of rotation.z into radians.
constexpr float kPi = 3.1415927f;

// A linear scan, run once per contact in AddCollision and once per previous contact in
// UpdateCollisionExits.
bool Contains(const std::vector<int32_t>& ids, int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Any number or boolean; a value outside the enumerators reads as the default.
template <class Enum> Enum ReadEnum(const nlohmann::json& data, const char* key)
{
    const int64_t value = Physics::JsonToInteger(data.at(key));
    // A value outside int32 would change on the cast, so it is replaced by -1 before InRange
    // judges it.
    const bool fits = value >= std::numeric_limits<int32_t>::min() &&
                      value <= std::numeric_limits<int32_t>::max();
    return Physics::InRange(static_cast<Enum>(fits ? value : -1));
}

bool HasScript(const GameObject& object)
{
    // True when any behaviour has the SCRIPT type; only such objects receive contact hooks.
    return std::any_of(object.mBehaviors.begin(), object.mBehaviors.end(),
                       [](const IBehavior* behavior) { return behavior->GetType() == SCRIPT; });
}

} // namespace

IComponent* RigidbodyComponent::Clone() const
{
    // Null when the component belongs to no scene; otherwise the scene makes the copy.
    return mOwnerScene ? mOwnerScene->CopyComponent(*this) : nullptr;
}

void RigidbodyComponent::Serialize(nlohmann::json& components) const
{
    nlohmann::json& data = components["Rigidbody"];
    data = {{"Use Gravity", bUseGravity},
            {"Use Damping", bUseDamping},
            {"Fix Rotation", bFixRotation},
            {"Body Type", static_cast<int32_t>(mBodyType)},
            {"Collider", static_cast<int32_t>(mCollider)},
            {"Collision Mode", static_cast<int32_t>(mCollisionMode)},
            {"Mass", mMassData.mass},
            {"Inertia", mMassData.inertia},
            {"Restitution", mMaterial.restitution},
            {"Density", mMaterial.density},
            {"Static Friction", mMaterial.static_friction},
            {"Dynamic Friction", mMaterial.dynamic_friction},
            {"Velocity", velocity},
            {"Force", force},
            {"Angular Velocity", angularVelocity},
            {"Torque", torque},
            {"Gravity Scale", gravityScale},
            {"Linear Damping", linearDamping},
            {"Angular Damping", angularDamping},
            {"Radius Scale", radius_scale},
            {"Width Scale", width_scale},
            {"Height Scale", height_scale}};
    // The base fields are added after the assignment above, which replaces the whole object and
    // would otherwise erase them.
    IComponent::Serialize(data);
    data["Collision Filter"] = collisionFilter;
    data["Offset"] = colliderOffset;
}

void RigidbodyComponent::Deserialize(const nlohmann::json& data)
{
    IComponent::Deserialize(data);
    // Each field is stored as soon as it is read; a missing one ends the read there.
    bUseGravity = data.at("Use Gravity").get<bool>();
    bUseDamping = data.at("Use Damping").get<bool>();
    bFixRotation = data.at("Fix Rotation").get<bool>();
    mBodyType = ReadEnum<Physics::BodyType>(data, "Body Type");
    mCollider = ReadEnum<Physics::Collider>(data, "Collider");
    mCollisionMode = ReadEnum<Physics::CollisionMode>(data, "Collision Mode");
    mMassData.mass = ReadJsonFloat(data.at("Mass"), "Mass");
    mMassData.inertia = ReadJsonFloat(data.at("Inertia"), "Inertia");
    mMaterial.restitution = ReadJsonFloat(data.at("Restitution"), "Restitution");
    mMaterial.density = ReadJsonFloat(data.at("Density"), "Density");
    mMaterial.static_friction = ReadJsonFloat(data.at("Static Friction"), "Static Friction");
    mMaterial.dynamic_friction = ReadJsonFloat(data.at("Dynamic Friction"), "Dynamic Friction");
    velocity = data.at("Velocity").get<Math::Vector2D>();
    force = data.at("Force").get<Math::Vector2D>();
    angularVelocity = ReadJsonFloat(data.at("Angular Velocity"), "Angular Velocity");
    torque = ReadJsonFloat(data.at("Torque"), "Torque");
    gravityScale = ReadJsonFloat(data.at("Gravity Scale"), "Gravity Scale");
    linearDamping = ReadJsonFloat(data.at("Linear Damping"), "Linear Damping");
    angularDamping = ReadJsonFloat(data.at("Angular Damping"), "Angular Damping");
    radius_scale = ReadJsonFloat(data.at("Radius Scale"), "Radius Scale");
    width_scale = ReadJsonFloat(data.at("Width Scale"), "Width Scale");
    height_scale = ReadJsonFloat(data.at("Height Scale"), "Height Scale");
    // The filter and the offset are optional: when they are absent, the values already held stay.
    if (data.contains("Collision Filter"))
        collisionFilter = data.at("Collision Filter").get<CollisionFilter>();
    if (data.contains("Offset"))
        colliderOffset = data.at("Offset").get<Math::Vector2D>();
}

TransformComponent* RigidbodyComponent::GetOwnerTransform() const
{
    const GameObject* owner = GetOwner();
    // Null when there is no owner or when the owner lacks a transform.
    return owner ? owner->GetComponentTransform() : nullptr;
}

void RigidbodyComponent::ComputeMass()
{
    // Static bodies get zero mass, inertia and inverses, whatever their density.
    if (Physics::InRange(mBodyType) == Physics::STATIC) {
        mMassData = Physics::MassData(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    const TransformComponent* transform = GetOwnerTransform();
    // Without a transform, the earlier mass data is kept.
    if (!transform)
        return;
    const glm::vec3& s = transform->scale;
    const Physics::Collider collider = Physics::InRange(mCollider);
    // Every collider other than a box uses the circle formula. A 2 by 3 box of density 1 gets mass
    // and inertia 6; a circle of scale.x 2 gets about 3.14.
    const float area = (collider == Physics::AABB || collider == Physics::OBB)
                           ? s.x * s.y
                           : s.x * (s.x * kQuarterPi);
    mMassData.mass = mMassData.inertia = area * mMaterial.density;
    // A NaN density fails this test too and leaves the inverses alone.
    if (!(mMassData.mass >= kEpsilon)) {
        std::cerr << "Error: mass calculated is 0 for object " << mOwnerID << std::endl;
        return;
    }
    // Inertia equals mass here, so both inverses are the same number, for example 1/6 for the 2 by
    // 3 box.
    mMassData.inv_mass = mMassData.inv_inertia = 1.0f / mMassData.mass;
}

void RigidbodyComponent::ApplyAngularImpulse(const Math::Vector2D& impulse,
                                             const Math::Vector2D& arm)
{
    // Static and kinematic bodies ignore impulses.
    if (!IsDynamic())
        return;
    velocity = velocity + impulse * mMassData.inv_mass;
    // Axis-aligned boxes and bodies with fixed rotation take the linear part above but never spin
    // from contacts.
    if (Physics::InRange(mCollider) == Physics::AABB || bFixRotation)
        return;
    const TransformComponent* transform = GetOwnerTransform();
    if (!transform)
        return;
    // The larger of the two scale components sets the lever.
    const float m =
        transform->scale.x >= transform->scale.y ? transform->scale.x : transform->scale.y;
    // A zero scale has no lever: an infinite factor would turn the spin into inf or NaN.
    const float lever = 1.0f / (m * m);
    if (!std::isfinite(lever))
        return;
    // The spin grows with the 2D cross product of arm and impulse. Example: arm (1,0), impulse
    // (0,2), scale 2 by 1 and inv_inertia 0.5 give 0.25*2*0.5*25 = 6.25.
    angularVelocity +=
        lever * (arm.x * impulse.y - arm.y * impulse.x) * mMassData.inv_inertia * 25.0f;
}

bool RigidbodyComponent::IsDynamic() const
{
    return Physics::InRange(mBodyType) == Physics::DYNAMIC;
}

float RigidbodyComponent::GetInverseMass() const
{
    // Collisions treat static and kinematic bodies as having infinite mass, whatever inverse mass
    // they store.
    return IsDynamic() ? mMassData.inv_mass : 0.0f;
}

Math::Matrix3x3 RigidbodyComponent::GetColliderMatrix() const
{
    const glm::vec3& p = colliderTransform.position;
    const glm::vec3& s = colliderTransform.scale;
    const float a = colliderTransform.rotation.z / 180.0f * kPi;
    const float c = std::cos(a);
    const float n = std::sin(a);
    // Scales the unit square by the collider size, turns it by rotation.z and moves it to the
    // position; GetColliderBounds maps the unit corners through it.
    return {s.x * c, -s.y * n, p.x, s.x * n, s.y * c, p.y, 0.0f, 0.0f, 1.0f};
}

RigidbodyComponent::Bounds RigidbodyComponent::GetColliderBounds() const
{
    const glm::vec3& p = colliderTransform.position;
    switch (Physics::InRange(mCollider)) {
    case Physics::AABB:
    case Physics::OBB: {
        const Math::Matrix3x3 m = GetColliderMatrix();
        const float inf = std::numeric_limits<float>::infinity();
        // Starting at the infinities lets the first corner set both min and max.
        Bounds bounds{{inf, inf, 1.0f}, {-inf, -inf, 1.0f}};
        // Example: a 2 by 1 box turned 90 degrees at the origin has corners (±0.5, ±1), so its
        // bounds run from -0.5 to 0.5 in x and from -1 to 1 in y.
        for (const Math::Vector2D& unit :
             {Math::Vector2D(-0.5f, -0.5f, 1.0f), Math::Vector2D(0.5f, -0.5f, 1.0f),
              Math::Vector2D(-0.5f, 0.5f, 1.0f), Math::Vector2D(0.5f, 0.5f, 1.0f)}) {
            Math::Vector2D corner = unit;
            corner.ApplyMatrix(m);
            bounds.min.x = std::min(bounds.min.x, corner.x);
            bounds.min.y = std::min(bounds.min.y, corner.y);
            bounds.max.x = std::max(bounds.max.x, corner.x);
            bounds.max.y = std::max(bounds.max.y, corner.y);
        }
        return bounds;
    }
    case Physics::CIRCLE: {
        const float r = GetBoundingRadius();
        // The square around the bounding radius.
        return {{p.x - r, p.y - r, 1.0f}, {p.x + r, p.y + r, 1.0f}};
    }
    default:
        // Any other collider is a single point at its position.
        return {{p.x, p.y, p.z}, {p.x, p.y, p.z}};
    }
}

float RigidbodyComponent::GetBoundingRadius() const
{
    const glm::vec3& s = colliderTransform.scale;
    // Half the larger absolute scale: scale (3,-4) gives 2.
    return std::max(std::fabs(s.x), std::fabs(s.y)) * 0.5f;
}

bool RigidbodyComponent::HooksReachable() const
{
    // The body is looked up again through the owner because a hook may have removed it.
    const GameObject* owner = GetOwner();
    // The script test first: it is the cheaper one, and most bodies have no script.
    return owner && HasScript(*owner) && owner->GetComponentRigidbody();
}

void RigidbodyComponent::CallHooks(Contact contact, float dt, Collision::Manifold& manifold)
{
    if (!HooksReachable())
        return;
    GameObject* owner = GetOwner();
    // The mode is read from the body the owner holds now.
    const Physics::CollisionMode mode =
        Physics::InRange(owner->GetComponentRigidbody()->mCollisionMode);
    if (mode == Physics::SLEEP)
        return;
    const bool trigger = mode == Physics::TRIGGER;
    // The loop runs over a copy, so a hook that adds or removes behaviours does not disturb it.
    const std::vector<IBehavior*> behaviors = owner->mBehaviors;
    for (IBehavior* behavior : behaviors) {
        // Destroyed behaviours are skipped, including any that an earlier hook in this loop
        // destroyed.
        if (behavior->mState == kStateDestroyed)
            continue;
        switch (contact) {
        case Contact::Enter:
            trigger ? behavior->onTriggerEnter2D(owner, dt, &manifold)
                    : behavior->onCollisionEnter2D(owner, dt, &manifold);
            break;
        case Contact::Stay:
            trigger ? behavior->onTriggerStay2D(owner, dt, &manifold)
                    : behavior->onCollisionStay2D(owner, dt, &manifold);
            break;
        case Contact::Exit:
            trigger ? behavior->onTriggerExit2D(owner, dt, &manifold)
                    : behavior->onCollisionExit2D(owner, dt, &manifold);
            break;
        }
    }
}

void RigidbodyComponent::AddCollision(int32_t other, float dt, Collision::Manifold& manifold)
{
    // Records the other object for UpdateCollisionExits. The same id can be recorded more than
    // once in a step when the step runs several iterations.
    currentContacts.push_back(other);
    // Copied into the storage of an earlier step's record: steady contacts allocate nothing.
    Collision::Manifold copy;
    copy.contactPoints = mSparePoints.Take();
    copy = manifold;
    currentManifolds.push_back(std::move(copy));
    // A first contact gets Enter and then Stay in the same call; a continuing contact gets only
    // Stay.
    if (!Contains(previousContacts, other))
        CallHooks(Contact::Enter, dt, manifold);
    CallHooks(Contact::Stay, dt, manifold);
}

Collision::Manifold* RigidbodyComponent::GetPrevManifold(int32_t id)
{
    // Finds the record whose other object is id.
    for (Collision::Manifold& manifold : previousManifolds)
        if (manifold.GetOtherObjectID(mOwnerID) == id)
            return &manifold;
    // When nothing matches, it reports so and falls back to the first record, or to null when
    // there are no records.
    std::cerr << "GetPrevManifold: Object ID " << id
              << " not found among previous frame's collision manifolds." << std::endl;
    return previousManifolds.empty() ? nullptr : &previousManifolds.front();
}

void RigidbodyComponent::UpdateCollisionExits(float dt)
{
    // Only an ended contact calls a hook, and nothing but a hook changes the lists: without one,
    // the copy that the hooks need is not made.
    const bool anyEnded =
        std::any_of(previousContacts.begin(), previousContacts.end(),
                    [this](int32_t id) { return !Contains(currentContacts, id); });
    // Example: previous {3,5} and current {5} call Exit for 3 and leave previous as {5}.
    if (anyEnded && HooksReachable()) {
        // Walks a copy of the ids and checks reachability again for each one, because each exit
        // hook may change the lists, the behaviours or the body.
        for (int32_t id : std::vector<int32_t>(previousContacts)) {
            if (Contains(currentContacts, id) || !HooksReachable())
                continue;
            // A copy: a hook must not see the list it points into change under it.
            if (Collision::Manifold* manifold = GetPrevManifold(id)) {
                Collision::Manifold exited = *manifold;
                CallHooks(Contact::Exit, dt, exited);
            }
        }
    }
    // Swapped rather than moved, so that both lists keep their storage from step to step.
    std::swap(previousContacts, currentContacts);
    std::swap(previousManifolds, currentManifolds);
    // After the swap, the current lists hold the older step's entries; they are emptied for the
    // next step.
    currentContacts.clear();
    // The older records give their point storage back for AddCollision to reuse.
    for (Collision::Manifold& ended : currentManifolds)
        mSparePoints.Keep(ended.contactPoints);
    currentManifolds.clear();
}

} // namespace Vessin
