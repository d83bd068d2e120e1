/*
 * Tests the physics Lua bindings on a state from BindingTest, whose `Vector2D` row supplies the
 * vector type that the physics rows use. The fixture registers the physics rows, exposes a
 * `PhysicsSystem` as the instance global `Physics`, and passes a `RigidbodyComponent` by pointer
 * as `body`, so chunks and C++ asserts look at the same objects. The tests cover the read-only
 * enum tables, field access and constructors, the manifold type and the expiring reference given
 * to hooks, and the system's switches and force manager.
 */
#include "physics/manifold.h"
#include "physics/physicssystem.h"
#include "physics/rigidbodycomponent.h"
#include "scripting/bindings/physicsbindings.h"
#include "scripting/lua/expiringref.h"
#include "tests/scripting/bindings/bindingtest.h"

namespace Vessin::Lua::Testing {
namespace {

class PhysicsBindingsTest : public BindingTest {
protected:
    PhysicsBindingsTest()
    {
        RegisterLuaPhysics(lua);
        // `Physics` is used with colon syntax, so it must be an instance, not a copy.
        lua.SetInstance("Physics", &physics);
        lua.Set("body", &body);
    }

    PhysicsSystem physics;
    RigidbodyComponent body;
};

TEST_F(PhysicsBindingsTest, EnumTablesHoldTheirValuesAndRefuseWrites)
{
    const std::pair<const char*, double> cases[] = {
        {"PhysicsBodyType.STATIC", 0},
        {"PhysicsBodyType.KINEMATIC", 1},
        {"PhysicsBodyType.DYNAMIC", 2},
        {"PhysicsCollisionMode.SLEEP", 0},
        {"PhysicsCollisionMode.TRIGGER", 1},
        {"PhysicsCollisionMode.AWAKE", 2},
        {"Collider.AABB", 0},
        {"Collider.CIRCLE", 1},
        {"Collider.POINT", 2},
        {"Collider.LINE", 3},
        {"Collider.OBB", 4},
    };
    // Each enum name is read from Lua and compared with its expected number.
    for (const auto& [expression, value] : cases)
        EXPECT_DOUBLE_EQ(Number(expression), value) << expression;
    // After the write is refused, `OBB` still reads 4.
    FailsWith("Collider.OBB = 1", "sol: cannot modify the elements of an enumeration table");
    EXPECT_DOUBLE_EQ(Number("Collider.OBB"), 4.0);
    // `next` finds no key in the table itself, so the entries are reached only by indexing the
    // name.
    EXPECT_EQ(Type("next(Collider)"), "nil");
}

TEST_F(PhysicsBindingsTest, RigidBodyFieldsAreTheBodysOwn)
{
    // Nested writes such as `velocity.x` and `mMassData.inv_mass` reach the body's own
    // sub-objects, as the asserts below confirm.
    Ok("body.bUseGravity = true body.mBodyType = PhysicsBodyType.STATIC "
       "body.mCollider = Collider.CIRCLE body.mCollisionMode = PhysicsCollisionMode.TRIGGER "
       "body.gravityScale = 3 body.radius_scale = 0.5 "
       "body.velocity.x = 4 body.mMassData.inv_mass = 0.25 body.mMaterial.restitution = 0.1");
    EXPECT_TRUE(body.bUseGravity);
    EXPECT_EQ(body.mBodyType, Physics::STATIC);
    EXPECT_EQ(body.mCollider, Physics::CIRCLE);
    EXPECT_EQ(body.mCollisionMode, Physics::TRIGGER);
    EXPECT_FLOAT_EQ(body.gravityScale, 3.0f);
    EXPECT_FLOAT_EQ(body.radius_scale, 0.5f);
    EXPECT_FLOAT_EQ(body.velocity.x, 4.0f);
    EXPECT_FLOAT_EQ(body.mMassData.inv_mass, 0.25f);
    EXPECT_FLOAT_EQ(body.mMaterial.restitution, 0.1f);
    // A whole vector can also be assigned at once, and it is copied into the body.
    Ok("body.velocity = Vector2D.new(1, 2)");
    EXPECT_FLOAT_EQ(body.velocity.y, 2.0f);
    EXPECT_EQ(Type("body.force"), "nil") << "the force is not offered to scripts";
    EXPECT_EQ(Type("body.Enable"), "nil") << "the body has no Component base in Lua";
}

TEST_F(PhysicsBindingsTest, RecordsAndBodiesAreBuiltByTheirConstructors)
{
    // The asserts below show how the constructor arguments map to fields. `MassData.new(0.5, 0)`
    // reads back as mass 2, the reciprocal of 0.5. `density` is the material's second argument and
    // `dynamic_friction` its fourth.
    Ok("m = MassData.new(0.5, 0) mat = PhysicsMaterial.new(0.2, 3, 0.4, 0.5) b = RigidBody.new()");
    EXPECT_FLOAT_EQ(Number("m.mass"), 2.0f);
    EXPECT_FLOAT_EQ(Number("m.inertia"), 0.0f);
    EXPECT_FLOAT_EQ(Number("mat.density"), 3.0f);
    EXPECT_FLOAT_EQ(Number("mat.dynamic_friction"), 0.5f);
    // A body made from Lua defaults to type 2, `DYNAMIC`.
    EXPECT_DOUBLE_EQ(Number("b.mBodyType"), 2.0);
    Ok("b.mMassData = m");
    EXPECT_FLOAT_EQ(Number("b.mMassData.mass"), 2.0f);
    // `MassData` has no constructor without arguments.
    FailsWith("MassData.new()", "number expected");
}

TEST_F(PhysicsBindingsTest, ImpulsesReachTheBody)
{
    // The collider is set before the call, since the impulse code runs on this body.
    body.mCollider = Physics::AABB;
    Ok("body:ApplyAngularImpulse(Vector2D.new(2, 0), Vector2D.new(0, 0))");
    // The body's x velocity becomes 2, the impulse's x, after an impulse applied at the origin.
    EXPECT_FLOAT_EQ(body.velocity.x, 2.0f);
}

TEST_F(PhysicsBindingsTest, ManifoldReadsItsFieldsAndOtherId)
{
    // With ids 4 and 9, `GetOtherObjectID` returns 9 for 4 and 4 for 9. An id that is neither,
    // such as 1, also gives 4.
    Collision::Manifold manifold(4, 9);
    manifold.penetration = 0.5f;
    manifold.normal = {0.0f, 1.0f};
    manifold.contactPoints = {{1.0f, 2.0f}, {3.0f, 4.0f}};
    lua.Set("manifold", &manifold);
    EXPECT_DOUBLE_EQ(Number("manifold:GetOtherObjectID(4)"), 9.0);
    EXPECT_DOUBLE_EQ(Number("manifold:GetOtherObjectID(9)"), 4.0);
    EXPECT_DOUBLE_EQ(Number("manifold:GetOtherObjectID(1)"), 4.0);
    EXPECT_FLOAT_EQ(Number("manifold.normal.y"), 1.0f);
    // `contactPoints` is indexed from 1 in Lua, so `[2]` is the C++ element 1.
    EXPECT_DOUBLE_EQ(Number("#manifold.contactPoints"), 2.0);
    EXPECT_FLOAT_EQ(Number("manifold.contactPoints[2].y"), 4.0f);
    Ok("manifold.contactPoints[1].x = 7 manifold.normal.x = 0.5 manifold.e = 0.3");
    EXPECT_FLOAT_EQ(manifold.contactPoints[0].x, 7.0f);
    EXPECT_FLOAT_EQ(manifold.normal.x, 0.5f);
    EXPECT_FLOAT_EQ(manifold.e, 0.3f);
    // A default manifold has no contact points, so index 1 is nil.
    EXPECT_EQ(Type("CollisionManifold.new().contactPoints[1]"), "nil");
}

TEST_F(PhysicsBindingsTest, HookManifoldExpiresButItsWritesStay)
{
    // Once the rows are registered, a manifold type exists for `ExpiringRef` to use.
    ASSERT_NE(ManifoldLuaType(L()), nullptr);
    Collision::Manifold manifold(1, 2);
    manifold.contactPoints = {{0.0f, 0.0f}};
    // `Hook` keeps the manifold and its normal in globals, so they can be used after the call has
    // returned.
    Ok("function Hook(m) kept = m keptNormal = m.normal m.penetration = 0.25 "
       "m.normal.y = -1 end");
    ProtectedFunction hook(lua.Get("Hook"));
    {
        // The reference lives only in this block, and the hook runs while it is valid.
        ExpiringRef contact(L(), *ManifoldLuaType(L()), &manifold);
        EXPECT_TRUE(hook.Call(contact.Ref()).Valid());
    }
    // Writes made while the reference was valid stay in the C++ manifold.
    EXPECT_FLOAT_EQ(manifold.penetration, 0.25f);
    EXPECT_FLOAT_EQ(manifold.normal.y, -1.0f);
    // Every later use fails: a read, a write, the normal kept from the manifold, and a method
    // call.
    for (const char* late : {"return kept.a", "kept.penetration = 9", "return keptNormal.y",
                             "return kept:GetOtherObjectID(1)"})
        FailsWith(late, "no longer exists");
    // The late write never reached the manifold.
    EXPECT_FLOAT_EQ(manifold.penetration, 0.25f);
}

TEST(PhysicsBindingsTypeTest, NoManifoldTypeBeforeTheRowIsRegistered)
{
    // This state has no physics rows registered.
    LuaState lua;
    Collision::Manifold manifold;
    lua.Set("m", &manifold); // a record made on first use is not the registered type
    EXPECT_EQ(ManifoldLuaType(lua.Handle()), nullptr);
}

TEST_F(PhysicsBindingsTest, PhysicsSystemSwitchesGravityAndDamping)
{
    Ok("Physics:EnablePhysics()");
    EXPECT_TRUE(physics.bDisabled) << "EnablePhysics stops the stepping";
    Ok("Physics:DisablePhysics()");
    EXPECT_FALSE(physics.bDisabled);
    // The two toggles, one with colon syntax and one with `self` passed by hand, cancel out.
    Ok("Physics:TogglePhysics() Physics.TogglePhysics(Physics)");
    EXPECT_FALSE(physics.bDisabled);
    // `z` is set to 7 on the Lua side, but the system's gravity reads back `z` = 0, so the setter
    // drops it.
    Ok("local g = Vector2D.new(1, -3) g.z = 7 Physics:Set_Gravity(g) "
       "Physics:Set_LinearDamping(0.5) Physics:Set_AngularDamping(0.25)");
    EXPECT_FLOAT_EQ(physics.mGravity.y, -3.0f);
    EXPECT_FLOAT_EQ(physics.mGravity.z, 0.0f);
    EXPECT_FLOAT_EQ(Number("Physics:Get_Gravity().x"), 1.0f);
    EXPECT_FLOAT_EQ(Number("Physics:Get_LinearDamping()"), 0.5f);
    EXPECT_FLOAT_EQ(Number("Physics:Get_AngularDamping()"), 0.25f);
    // A copy: changing it leaves the system's gravity alone.
    Ok("Physics:Get_Gravity().x = 50");
    EXPECT_FLOAT_EQ(physics.mGravity.x, 1.0f);
}

TEST_F(PhysicsBindingsTest, ForcesAreBuiltByEveryFormAndAddedByValue)
{
    struct Case {
        const char* arguments;
        float duration, fadeIn, fadeOut, pointY;
    };
    // Omitted arguments default to a duration of 1, no fade-in or fade-out, and a point at the
    // origin.
    const Case cases[] = {
        {"3, Vector2D.new(60, 0)", 1.0f, 0.0f, 0.0f, 0.0f},
        {"3, Vector2D.new(60, 0), 2", 2.0f, 0.0f, 0.0f, 0.0f},
        {"3, Vector2D.new(60, 0), 2, 0.5", 2.0f, 0.5f, 0.0f, 0.0f},
        {"3, Vector2D.new(60, 0), 2, 0.5, 0.25", 2.0f, 0.5f, 0.25f, 0.0f},
        {"3, Vector2D.new(60, 0), 2, 0.5, 0.25, Vector2D.new(0, 1)", 2.0f, 0.5f, 0.25f, 1.0f},
    };
    // Each constructor form adds one force. `AddForce` keeps them in call order, so index `i`
    // matches case `i`.
    for (const Case& c : cases)
        Ok(std::string("Physics.forceManager:AddForce(Force.new(") + c.arguments + "))");
    ASSERT_EQ(physics.forceManager.Size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Physics::Force& force = physics.forceManager[i];
        EXPECT_EQ(force.objectID, 3);
        EXPECT_FLOAT_EQ(force.force.x, 60.0f);
        EXPECT_FLOAT_EQ(force.duration, cases[i].duration) << cases[i].arguments;
        EXPECT_FLOAT_EQ(force.fadeIn, cases[i].fadeIn) << cases[i].arguments;
        EXPECT_FLOAT_EQ(force.fadeOut, cases[i].fadeOut) << cases[i].arguments;
        EXPECT_FLOAT_EQ(force.point.y, cases[i].pointY) << cases[i].arguments;
    }
    // Two arguments match no constructor form.
    FailsWith("Force.new(1, 2)", "sol: no matching function call");
    // A force manager can also be made and used on its own, apart from the system's.
    Ok("manager = ForceManager.new() manager:AddForce(Force.new(1, Vector2D.new()))");
}

} // namespace
} // namespace Vessin::Lua::Testing
