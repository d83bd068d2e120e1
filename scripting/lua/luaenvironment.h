#pragma once
#include "scripting/lua/luaref.h"
#include "scripting/lua/luatable.h"

#include <lua.hpp>

namespace Vessin::Lua {

// A script's own global table: assignments land in it, and names it does not hold are read from
// the global table (its metatable's __index).
class LuaEnvironment : public LuaTable {
public:
    LuaEnvironment() = default;
    explicit LuaEnvironment(LuaRef table) : LuaTable(std::move(table)) {}

    // A new environment; unbound when there is no memory for it.
    static LuaEnvironment Create(lua_State* L);

    // The value of a name as a script running in the environment sees it. Only tables are followed,
    // through raw reads, so the lookup never runs Lua code and never raises.
    LuaRef Lookup(const char* name) const;
};

} // namespace Vessin::Lua
