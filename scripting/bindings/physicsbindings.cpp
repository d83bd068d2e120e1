/*
 * Registers the physics types for scripts: the mass and material records, three enum tables, the
 * rigid body component, the collision manifold, the physics system, the force manager and the
 * force. RegisterLuaPhysics runs the helpers in a fixed order and sets the global "Physics" to the
 * engine's physics system, or to null when there is no engine. ManifoldLuaType looks up the
 * registry entry for Collision::Manifold. It counts that type as registered only once its class
 * table exists.
 */
#include "scripting/bindings/physicsbindings.h"

#include "engine/engine.h"
#include "physics/force.h"
#include "physics/forcemanager.h"
#include "physics/manifold.h"
#include "physics/massdata.h"
#include "physics/material.h"
#include "physics/physicsenums.h"
#include "physics/physicssystem.h"
#include "physics/rigidbodycomponent.h"
#include "scripting/lua/luastate.h"

namespace Vessin {

namespace {

using Math::Vector2D;

void RegisterLuaPhysicsRecords(Lua::LuaState& lua)
{
    using Physics::MassData;
    using Physics::Material;
    // Scripts can build a MassData from two floats and a PhysicsMaterial from four. Which field
    // each argument fills is decided by the C++ constructors, not by these bindings.
    lua.NewUsertype<MassData>("MassData", "mass", &MassData::mass, "inertia", &MassData::inertia,
                              "inv_mass", &MassData::inv_mass, "inv_inertia",
                              &MassData::inv_inertia, Lua::Constructors<MassData(float, float)>());
    lua.NewUsertype<Material>("PhysicsMaterial", "restitution", &Material::restitution, "density",
                              &Material::density, "static_friction", &Material::static_friction,
                              "dynamic_friction", &Material::dynamic_friction,
                              Lua::Constructors<Material(float, float, float, float)>());
}

void RegisterLuaPhysicsEnums(Lua::LuaState& lua)
{
    // Each name maps to the engine's own enum constant. A script that compares or assigns
    // mBodyType, mCollider or mCollisionMode therefore uses the same values as the C++ side.
    lua.NewEnum("PhysicsBodyType", {{"STATIC", Physics::STATIC},
                                    {"KINEMATIC", Physics::KINEMATIC},
                                    {"DYNAMIC", Physics::DYNAMIC}});
    lua.NewEnum(
        "PhysicsCollisionMode",
        {{"SLEEP", Physics::SLEEP}, {"TRIGGER", Physics::TRIGGER}, {"AWAKE", Physics::AWAKE}});
    lua.NewEnum("Collider", {{"AABB", Physics::AABB},
                             {"CIRCLE", Physics::CIRCLE},
                             {"POINT", Physics::POINT},
                             {"LINE", Physics::LINE},
                             {"OBB", Physics::OBB}});
}

void RegisterLuaRigidBody(Lua::LuaState& lua)
{
    using Body = RigidbodyComponent;
    // Most fields keep their C++ member names as Lua keys, including the "m" and "b" prefixes, so
    // scripts must spell them exactly so. ComputeMass and ApplyAngularImpulse are the two methods
    // exposed.
    lua.NewUsertype<Body>(
        "RigidBody", "bUseGravity", &Body::bUseGravity, "bUseDamping", &Body::bUseDamping,
        "bFixRotation", &Body::bFixRotation, "mBodyType", &Body::mBodyType, "mCollider",
        &Body::mCollider, "mCollisionMode", &Body::mCollisionMode, "mMassData", &Body::mMassData,
        "mMaterial", &Body::mMaterial, "velocity", &Body::velocity, "angularVelocity",
        &Body::angularVelocity, "gravityScale", &Body::gravityScale, "linearDamping",
        &Body::linearDamping, "angularDamping", &Body::angularDamping, "radius_scale",
        &Body::radius_scale, "width_scale", &Body::width_scale, "height_scale", &Body::height_scale,
        "ComputeMass", &Body::ComputeMass, "ApplyAngularImpulse", &Body::ApplyAngularImpulse,
        Lua::Constructors<Body()>());
}

void RegisterLuaCollisionManifold(Lua::LuaState& lua)
{
    using Collision::Manifold;
    // The contact hooks receive instances of this type. The members are exposed under their C++
    // names, and GetOtherObjectID is the one method.
    lua.NewUsertype<Manifold>("CollisionManifold", "a", &Manifold::a, "b", &Manifold::b,
                              "penetration", &Manifold::penetration, "e", &Manifold::e, "normal",
                              &Manifold::normal, "normal2", &Manifold::normal2, "contactPoints",
                              &Manifold::contactPoints, "GetOtherObjectID",
                              &Manifold::GetOtherObjectID, Lua::Constructors<Manifold()>());
}

void RegisterLuaPhysicsSystem(Lua::LuaState& lua)
{
    // Gravity and both dampings are reached through paired Get_/Set_ methods, not fields. The
    // forceManager field's type is registered by RegisterLuaForceManager, which runs afterwards.
    lua.NewUsertype<PhysicsSystem>(
        "PhysicsSystem", "forceManager", &PhysicsSystem::forceManager, "TogglePhysics",
        &PhysicsSystem::TogglePhysics, "EnablePhysics", &PhysicsSystem::EnablePhysics,
        "DisablePhysics", &PhysicsSystem::DisablePhysics, "Get_Gravity",
        &PhysicsSystem::Get_Gravity, "Set_Gravity", &PhysicsSystem::Set_Gravity,
        "Get_LinearDamping", &PhysicsSystem::Get_LinearDamping, "Set_LinearDamping",
        &PhysicsSystem::Set_LinearDamping, "Get_AngularDamping", &PhysicsSystem::Get_AngularDamping,
        "Set_AngularDamping", &PhysicsSystem::Set_AngularDamping,
        Lua::Constructors<PhysicsSystem()>());
}

void RegisterLuaForceManager(Lua::LuaState& lua)
{
    using Physics::ForceManager;
    lua.NewUsertype<ForceManager>("ForceManager", "AddForce", &ForceManager::AddForce,
                                  Lua::Constructors<ForceManager()>());
}

void RegisterLuaForce(Lua::LuaState& lua)
{
    using Physics::Force;
    // No members are exposed, so a script can only construct a Force and pass it on. The overloads
    // all start with an int32_t and a vector, then take zero to three floats and, with three
    // floats, a second vector.
    lua.NewUsertype<Force>(
        "Force",
        Lua::Constructors<Force(int32_t, const Vector2D&), Force(int32_t, const Vector2D&, float),
                          Force(int32_t, const Vector2D&, float, float),
                          Force(int32_t, const Vector2D&, float, float, float),
                          Force(int32_t, const Vector2D&, float, float, float, const Vector2D&)>());
}

} // namespace

void RegisterLuaPhysics(Lua::LuaState& lua)
{
    RegisterLuaPhysicsRecords(lua);
    RegisterLuaPhysicsEnums(lua);
    RegisterLuaRigidBody(lua);
    RegisterLuaCollisionManifold(lua);
    // Set before its usertype is filled: the members are there before any script runs.
    lua.SetInstance("Physics", gEngine ? gEngine->mPhysicsSystem : nullptr);
    RegisterLuaPhysicsSystem(lua);
    RegisterLuaForceManager(lua);
    RegisterLuaForce(lua);
}

// A record can exist before its class table is made. Only a record whose classTableRef is set
// counts as registered, so until then the hooks get nil.
Lua::TypeRecord* ManifoldLuaType(lua_State* L)
{
    Lua::TypeRecord* record = Lua::TypeRegistry::Of(L).Find(&Lua::TypeKey<Collision::Manifold>::id);
    return record && record->classTableRef != LUA_NOREF ? record : nullptr;
}

} // namespace Vessin
