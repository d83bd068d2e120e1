#pragma once
#include <lua.hpp>

namespace Vessin::Lua {

// The C functions behind the metatables of the binding layer.

// Usertype instances: __index and __newindex (upvalue 1 of both is the type's members table).
int InstanceIndex(lua_State* L);
int InstanceNewIndex(lua_State* L);
// std::vector views: __index, __newindex and __len with 1-based, bounds-checked indices.
int ContainerIndex(lua_State* L);
int ContainerNewIndex(lua_State* L);
int ContainerLength(lua_State* L);
// Destroys a Lua-owned object; references own nothing.
int CollectGarbage(lua_State* L);
// The type's one __eq (upvalue 1 is its TypeRecord): operator== where the type has one, else identity.
int DefaultEquals(lua_State* L);
// A class table's __index (upvalue 1 is the type's functions table, where static properties are
// light userdata) and __newindex (upvalue 1 is the type's name).
int ClassTableIndex(lua_State* L);
int ClassTableNewIndex(lua_State* L);
// An enumeration table's __newindex.
int EnumNewIndex(lua_State* L);

// Raises the error that a bound call's error code describes. Never returns.
int RaiseError(lua_State* L, int code);

} // namespace Vessin::Lua
