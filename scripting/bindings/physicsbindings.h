#pragma once
#include <lua.hpp>

// Physics records, rigid bodies and the physics system for scripts.

namespace Vessin {

namespace Lua {
class LuaState;
class TypeRecord;
} // namespace Lua

// The physics usertypes, the read-only tables "PhysicsBodyType",
// "PhysicsCollisionMode" and "Collider", and the global "Physics".
void RegisterLuaPhysics(Lua::LuaState& lua);

// The Lua type of the contact record handed to the contact hooks; null while none is registered,
// and the hooks then get nil in its place.
Lua::TypeRecord* ManifoldLuaType(lua_State* L);

} // namespace Vessin
