/*
 * Tests RigidbodyComponent on bodies from PhysicsFixture's AddBody, which takes a collider,
 * position and scale and, for the box below, a rotation. It covers defaults, writing and reading
 * under the "Rigidbody" key, optional and bad fields, the fallback for out-of-range enumerations,
 * ComputeMass, ApplyAngularImpulse, collider bounds and Clone. DefaultJson gives the complete
 * object a default body writes, so read cases change one key at a time while every other key stays
 * valid.
 */
#include "tests/physics/physicsfixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

namespace Vessin {
namespace {

using Math::Vector2D;
using nlohmann::json;

class Rigidbody : public PhysicsFixture {
protected:
    // The "Rigidbody" object a default body writes.
    json DefaultJson()
    {
        json components;
        // Serialize adds the body's fields under its component name inside the object it is given,
        // so the body's own object sits at "Rigidbody".
        RigidbodyComponent().Serialize(components);
        return components.at("Rigidbody");
    }
};

TEST_F(Rigidbody, Defaults)
{
    const RigidbodyComponent body;
    EXPECT_EQ(body.GetType(), RIGIDBODY);
    EXPECT_EQ(body.mBodyType, Physics::DYNAMIC);
    EXPECT_EQ(body.mCollider, Physics::AABB);
    EXPECT_EQ(body.mCollisionMode, Physics::AWAKE);
    EXPECT_EQ(body.mMassData.mass, 1.0f);
    EXPECT_EQ(body.mMassData.inv_inertia, 1.0f);
    EXPECT_EQ(body.mMaterial.restitution, 1.0f);
    EXPECT_EQ(body.mMaterial.density, 1.0f);
    EXPECT_EQ(body.mMaterial.dynamic_friction, 0.0f);
    // A body's default filter is "Wall" with group 1, not the "New Filter" with group 0 of a fresh
    // CollisionFilter.
    EXPECT_EQ(body.collisionFilter.name, "Wall");
    EXPECT_EQ(body.collisionFilter.groupIndex, 1);
    EXPECT_EQ(body.collisionFilter.maskBits.to_ulong(), 0xffffu);
    EXPECT_FALSE(body.bUseGravity);
    EXPECT_TRUE(body.bUseDamping);
    EXPECT_FALSE(body.bFixRotation);
    EXPECT_EQ(body.gravityScale, 1.0f);
    EXPECT_EQ(body.radius_scale, 1.0f);
}

TEST_F(Rigidbody, JsonRoundTripKeepsEveryWrittenField)
{
    RigidbodyComponent body;
    body.bUseGravity = true;
    body.bUseDamping = false;
    body.bFixRotation = true;
    body.mBodyType = Physics::KINEMATIC;
    body.mCollider = Physics::OBB;
    body.mCollisionMode = Physics::TRIGGER;
    // The four-argument form sets mass, inertia, inverse mass and inverse inertia in that order,
    // so 2 and 3 are the values expected back below.
    body.mMassData = Physics::MassData(2.0f, 3.0f, 0.5f, 0.25f);
    body.mMaterial = Physics::Material(0.2f, 4.0f, 0.6f, 0.3f);
    body.collisionFilter = CollisionFilter("Enemy", 4, 8, 15);
    body.velocity = Vector2D(1.5f, -2.0f, 0.5f);
    body.force = Vector2D(3.0f, 4.0f, 0.0f);
    body.angularVelocity = 45.0f;
    body.torque = -2.0f;
    body.gravityScale = 0.5f;
    body.linearDamping = 0.9f;
    body.angularDamping = 0.8f;
    body.colliderOffset = Vector2D(0.25f, -0.75f, 0.0f);
    body.radius_scale = 1.5f;
    body.width_scale = 2.5f;
    body.height_scale = 3.5f;
    // Disable makes the written "Enabled" value false, which back must restore through IsEnabled.
    body.Disable();

    json components;
    body.Serialize(components);
    const json& data = components.at("Rigidbody");
    // Items iterate in key order, so this string pins the exact set of written keys; a new or
    // renamed key changes it.
    std::string keys;
    for (const auto& item : data.items())
        keys += item.key() + ",";
    EXPECT_EQ(keys, "Angular Damping,Angular Velocity,Body Type,Collider,Collision Filter,"
                    "Collision Mode,Density,Dynamic Friction,Enabled,Fix Rotation,Force,"
                    "Gravity Scale,Height Scale,Inertia,Linear Damping,Mass,Offset,Radius Scale,"
                    "Restitution,Static Friction,Torque,Use Damping,Use Gravity,Velocity,"
                    "Width Scale,");
    // Mass goes out as a float and Body Type as an integer, so the enumerations are stored by
    // number.
    EXPECT_TRUE(data.at("Mass").is_number_float());
    EXPECT_TRUE(data.at("Body Type").is_number_integer());

    RigidbodyComponent back;
    // back starts as a default body, so anything not written keeps its default, as the inverse
    // mass fields show.
    back.Deserialize(data);
    EXPECT_FALSE(back.IsEnabled());
    EXPECT_TRUE(back.bUseGravity);
    EXPECT_FALSE(back.bUseDamping);
    EXPECT_TRUE(back.bFixRotation);
    EXPECT_EQ(back.mBodyType, Physics::KINEMATIC);
    EXPECT_EQ(back.mCollider, Physics::OBB);
    EXPECT_EQ(back.mCollisionMode, Physics::TRIGGER);
    EXPECT_EQ(back.mMassData.mass, 2.0f);
    EXPECT_EQ(back.mMassData.inertia, 3.0f);
    EXPECT_EQ(back.mMassData.inv_mass, 1.0f) << "the inverses are not saved";
    EXPECT_EQ(back.mMassData.inv_inertia, 1.0f);
    EXPECT_EQ(back.mMaterial.restitution, 0.2f);
    EXPECT_EQ(back.mMaterial.density, 4.0f);
    EXPECT_EQ(back.mMaterial.static_friction, 0.6f);
    EXPECT_EQ(back.mMaterial.dynamic_friction, 0.3f);
    EXPECT_EQ(back.collisionFilter.name, "Enemy");
    EXPECT_EQ(back.collisionFilter.categoryIndex, 3);
    EXPECT_EQ(back.velocity, body.velocity);
    EXPECT_EQ(back.force, body.force);
    EXPECT_EQ(back.angularVelocity, 45.0f);
    EXPECT_EQ(back.torque, -2.0f);
    EXPECT_EQ(back.gravityScale, 0.5f);
    EXPECT_EQ(back.linearDamping, 0.9f);
    EXPECT_EQ(back.angularDamping, 0.8f);
    EXPECT_EQ(back.colliderOffset, body.colliderOffset);
    EXPECT_EQ(back.radius_scale, 1.5f);
    EXPECT_EQ(back.width_scale, 2.5f);
    EXPECT_EQ(back.height_scale, 3.5f);

    json again;
    back.Serialize(again);
    // Writing the read body gives the same object, so a save after a load changes nothing.
    EXPECT_EQ(again.at("Rigidbody"), data);
}

// Collision Filter and Offset may be absent: the body keeps the values it had, whereas a missing
// required key such as Torque throws.
TEST_F(Rigidbody, FilterAndOffsetAreOptional)
{
    json data = DefaultJson();
    data.erase("Collision Filter");
    data.erase("Offset");
    RigidbodyComponent body;
    body.collisionFilter = CollisionFilter("Kept", 0, 2, 2);
    body.colliderOffset = Vector2D(1.0f, 2.0f);
    body.Deserialize(data);
    EXPECT_EQ(body.collisionFilter.name, "Kept");
    EXPECT_EQ(body.colliderOffset, Vector2D(1.0f, 2.0f));
}

TEST_F(Rigidbody, BadValues)
{
    struct Case {
        const char* key;
        json value;
        const char* error; // empty: reads, with the checks below
    } cases[] = {
        {"Torque", nullptr, "key 'Torque' not found"},
        {"Use Gravity", 1, "type must be boolean, but is number"},
        {"Mass", "heavy", "type must be number, but is string"},
        {"Collider", json::array(), "type must be number, but is array"},
        {"Velocity", 3, "cannot use at() with number"},
        {"Collision Filter", json::object(), "key 'Name' not found"},
    };
    // A null value stands for removing the key; any other value replaces it. Velocity as a number
    // fails inside at(), and an empty filter object fails on its missing Name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        json data = DefaultJson();
        if (c.value.is_null())
            data.erase(c.key);
        else
            data[c.key] = c.value;
        RigidbodyComponent body;
        try {
            body.Deserialize(data);
            ADD_FAILURE() << "no error";
        } catch (const json::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

// Out-of-range values read as DYNAMIC, AABB and AWAKE; floats truncate (1.9 gives KINEMATIC) and
// booleans read as 0 or 1 (true gives CIRCLE). Values that would wrap in 32 bits, such as
// 4294967297.0, also fall back instead of reading as 1.
TEST_F(Rigidbody, EnumerationsOutOfRangeReadAsTheDefault)
{
    struct Case {
        json bodyType, collider, mode;
        Physics::BodyType expectedBodyType;
        Physics::Collider expectedCollider;
        Physics::CollisionMode expectedMode;
    } cases[] = {
        {0, 4, 0, Physics::STATIC, Physics::OBB, Physics::SLEEP},
        {1.9, true, false, Physics::KINEMATIC, Physics::CIRCLE, Physics::SLEEP},
        {3, 5, 3, Physics::DYNAMIC, Physics::AABB, Physics::AWAKE},
        {-1, -7, 1e30, Physics::DYNAMIC, Physics::AABB, Physics::AWAKE},
        {4294967297.0, json::number_unsigned_t(4294967298ull), -4294967295, Physics::DYNAMIC,
         Physics::AABB, Physics::AWAKE},
    };
    // The fallbacks print to stdout; capturing keeps that output out of the log and lets its line
    // count be checked below.
    testing::internal::CaptureStdout();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collider.dump());
        json data = DefaultJson();
        data["Body Type"] = c.bodyType;
        data["Collider"] = c.collider;
        data["Collision Mode"] = c.mode;
        RigidbodyComponent body;
        body.Deserialize(data);
        EXPECT_EQ(body.mBodyType, c.expectedBodyType);
        EXPECT_EQ(body.mCollider, c.expectedCollider);
        EXPECT_EQ(body.mCollisionMode, c.expectedMode);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    // Reported once per kind for the whole run, whichever test met it first.
    EXPECT_LE(std::count(out.begin(), out.end(), '\n'), 3) << out;
}

// ComputeMass sets inertia equal to mass in every case here. A box is density times width times
// height, 0.5 · 2 · 3 = 3; a circle or point with scale x 2 has radius 1, so 0.5 · π = 1.5707962.
// A static body gets mass and inverses 0 without a message.
TEST_F(Rigidbody, ComputeMass)
{
    struct Case {
        Physics::BodyType bodyType;
        Physics::Collider collider;
        Vector2D scale;
        float density;
        float mass;
        float inverse; // of mass and inertia; 0.5 stands for "unchanged"
        bool error;
    } cases[] = {
        {Physics::DYNAMIC, Physics::AABB, {2.0f, 3.0f}, 0.5f, 3.0f, 1.0f / 3.0f, false},
        {Physics::KINEMATIC, Physics::OBB, {2.0f, 3.0f}, 0.5f, 3.0f, 1.0f / 3.0f, false},
        {Physics::DYNAMIC,
         Physics::CIRCLE,
         {2.0f, 3.0f},
         0.5f,
         1.5707962f,
         1.0f / 1.5707962f,
         false},
        {Physics::DYNAMIC,
         Physics::POINT,
         {2.0f, 3.0f},
         0.5f,
         1.5707962f,
         1.0f / 1.5707962f,
         false},
        {Physics::STATIC, Physics::AABB, {2.0f, 3.0f}, 0.5f, 0.0f, 0.0f, false},
        {Physics::DYNAMIC, Physics::AABB, {2.0f, 3.0f}, 0.0f, 0.0f, 0.5f, true},
        {Physics::DYNAMIC, Physics::OBB, {0.0f, 3.0f}, 1.0f, 0.0f, 0.5f, true},
        {Physics::DYNAMIC, Physics::AABB, {-2.0f, 3.0f}, 1.0f, -6.0f, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bodyType << " " << c.collider << " " << c.scale.x);
        RigidbodyComponent& body = AddBody(c.collider, {}, c.scale);
        body.mBodyType = c.bodyType;
        body.mMaterial.density = c.density;
        // Starting values of 9 and 0.5 show which fields ComputeMass overwrites and which it
        // leaves alone.
        body.mMassData = Physics::MassData(9.0f, 9.0f, 0.5f, 0.5f);
        // A mass that is not positive, from zero density, zero width or width -2 giving -6, prints
        // the error to stderr and leaves both inverses at the 0.5 set before the call.
        testing::internal::CaptureStderr();
        body.ComputeMass();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FLOAT_EQ(body.mMassData.mass, c.mass);
        EXPECT_FLOAT_EQ(body.mMassData.inertia, c.mass);
        EXPECT_FLOAT_EQ(body.mMassData.inv_mass, c.inverse);
        EXPECT_FLOAT_EQ(body.mMassData.inv_inertia, c.inverse);
        EXPECT_EQ(err, c.error ? "Error: mass calculated is 0 for object " +
                                     std::to_string(body.mOwnerID) + "\n"
                               : "");
    }
}

// An impulse (0, 2) at arm (1, 0) with inverse mass 0.5 raises a dynamic body's velocity by (0,
// 1). Circle and OBB bodies gain spin; an AABB, a fixed rotation, a kinematic or a static body
// gains none, and kinematic and static bodies keep their velocity too.
TEST_F(Rigidbody, ApplyAngularImpulse)
{
    struct Case {
        Physics::BodyType bodyType;
        Physics::Collider collider;
        bool fixRotation;
        Vector2D scale;
        Vector2D velocity;
        float angularVelocity;
    } cases[] = {
        {Physics::DYNAMIC, Physics::CIRCLE, false, {2.0f, 2.0f}, {0.0f, 1.0f}, 12.5f},
        {Physics::DYNAMIC, Physics::OBB, false, {1.0f, 2.0f}, {0.0f, 1.0f}, 12.5f},
        {Physics::DYNAMIC, Physics::OBB, false, {-4.0f, 2.0f}, {0.0f, 1.0f}, 12.5f},
        {Physics::DYNAMIC, Physics::AABB, false, {2.0f, 2.0f}, {0.0f, 1.0f}, 0.0f},
        {Physics::DYNAMIC, Physics::CIRCLE, true, {2.0f, 2.0f}, {0.0f, 1.0f}, 0.0f},
        {Physics::KINEMATIC, Physics::CIRCLE, false, {2.0f, 2.0f}, {}, 0.0f},
        {Physics::STATIC, Physics::CIRCLE, false, {2.0f, 2.0f}, {}, 0.0f},
        // No lever without a size: the spin stays finite.
        {Physics::DYNAMIC, Physics::OBB, false, {0.0f, 0.0f}, {0.0f, 1.0f}, 0.0f},
        {Physics::DYNAMIC, Physics::OBB, false, {1e-30f, -1.0f}, {0.0f, 1.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bodyType << " " << c.collider << " " << c.scale.x);
        RigidbodyComponent& body = AddBody(c.collider, {}, c.scale);
        body.mBodyType = c.bodyType;
        body.bFixRotation = c.fixRotation;
        body.mMassData = Physics::MassData(2.0f, 1.0f, 0.5f, 1.0f);
        body.ApplyAngularImpulse(Vector2D(0.0f, 2.0f), Vector2D(1.0f, 0.0f));
        EXPECT_EQ(body.velocity, c.velocity);
        EXPECT_FLOAT_EQ(body.angularVelocity, c.angularVelocity);
    }
}

// Rotating the 2 by 1 box by 90 degrees swaps its extents, so its bounds span 1 in x and 2 in y
// around (10, 0), and the local corner (0.5, 0.5) lands at (9.5, 1).
TEST_F(Rigidbody, ColliderMatrixAndBounds)
{
    RigidbodyComponent& box = AddBody(Physics::OBB, {10.0f, 0.0f}, {2.0f, 1.0f}, 90.0f);
    const RigidbodyComponent::Bounds bounds = box.GetColliderBounds();
    ExpectNear(bounds.min, {9.5f, -1.0f, 1.0f});
    ExpectNear(bounds.max, {10.5f, 1.0f, 1.0f});
    Vector2D corner(0.5f, 0.5f, 1.0f);
    corner.ApplyMatrix(box.GetColliderMatrix());
    ExpectNear(corner, {9.5f, 1.0f, 1.0f});

    // A negative x scale still gives a bounding radius of 2, so the bounds are the centre plus and
    // minus 2.
    RigidbodyComponent& circle = AddBody(Physics::CIRCLE, {1.0f, 2.0f}, {-4.0f, 2.0f});
    EXPECT_EQ(circle.GetBoundingRadius(), 2.0f);
    ExpectNear(circle.GetColliderBounds().min, {-1.0f, 0.0f, 1.0f});
    ExpectNear(circle.GetColliderBounds().max, {3.0f, 4.0f, 1.0f});

    // A point's bounds collapse to its position, z included, whatever its scale.
    RigidbodyComponent& point = AddBody(Physics::POINT, {1.0f, 2.0f, 3.0f}, {5.0f, 5.0f});
    EXPECT_EQ(point.GetColliderBounds().min, Vector2D(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(point.GetColliderBounds().max, Vector2D(1.0f, 2.0f, 3.0f));
}

// Clone copies runtime state as well as settings: contacts, previous manifolds with their points,
// and the collider transform.
TEST_F(Rigidbody, CloneCopiesEveryFieldIntoTheOwnerScene)
{
    RigidbodyComponent& body = AddBody(Physics::CIRCLE, {1.0f, 2.0f}, {3.0f, 3.0f});
    body.velocity = Vector2D(4.0f, 5.0f);
    body.collisionFilter = CollisionFilter("Player", 2, 2, 27);
    body.currentContacts = {7, 8};
    body.previousManifolds.emplace_back(1, 2);
    body.previousManifolds.back().contactPoints.emplace_back(1.0f, 1.0f);
    // Clone returns the base component pointer; the copy must be a new object, not body itself.
    auto* copy = static_cast<RigidbodyComponent*>(body.Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &body);
    EXPECT_EQ(copy->mCollider, Physics::CIRCLE);
    EXPECT_EQ(copy->velocity, body.velocity);
    EXPECT_EQ(copy->collisionFilter.name, "Player");
    EXPECT_EQ(copy->currentContacts, body.currentContacts);
    ASSERT_EQ(copy->previousManifolds.size(), 1u);
    EXPECT_EQ(copy->previousManifolds[0].contactPoints.size(), 1u);
    EXPECT_EQ(copy->colliderTransform.position, body.colliderTransform.position);
}

} // namespace
} // namespace Vessin
