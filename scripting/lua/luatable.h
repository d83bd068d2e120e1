#pragma once
#include "scripting/lua/functionbinding.h"
#include "scripting/lua/luaref.h"

#include <lua.hpp>

#include <utility>

namespace Vessin::Lua {

// A reference to a Lua table with raw access by name (no metamethod runs).
class LuaTable : public LuaRef {
public:
    LuaTable() = default;
    explicit LuaTable(LuaRef table) : LuaRef(std::move(table)) {}

    static LuaTable Create(lua_State* L);

    // Stores a bound function for anything function-like, otherwise the value (see PushValue).
    template <typename V> void Set(const char* key, V&& value) const
    {
        lua_State* L = State();
        Push(L);
        lua_pushstring(L, key);
        PushFunctionOrValue(L, std::forward<V>(value));
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }

    LuaRef Get(const char* key) const;
};

} // namespace Vessin::Lua
