#include "scripting/lua/luaenvironment.h"

namespace Vessin::Lua {

namespace {

// Deep enough for any chain of environments; a cycle of __index tables ends here.
constexpr int kMaxLookupDepth = 32;

} // namespace

LuaEnvironment LuaEnvironment::Create(lua_State* L)
{
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushstring(L, "__index");
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
    return LuaEnvironment(LuaRef::Pop(L));
}

LuaRef LuaEnvironment::Lookup(const char* name) const
{
    lua_State* L = State();
    if (!L) {
        return LuaRef();
    }
    int top = lua_gettop(L);
    Push(L);
    for (int depth = 0; depth < kMaxLookupDepth && lua_istable(L, -1); ++depth) {
        lua_pushstring(L, name);
        lua_rawget(L, -2);
        if (!lua_isnil(L, -1)) {
            LuaRef value = LuaRef::Pop(L);
            lua_settop(L, top);
            return value;
        }
        lua_pop(L, 1);
        if (!lua_getmetatable(L, -1)) {
            break;
        }
        lua_pushstring(L, "__index");
        lua_rawget(L, -2);
        lua_replace(L, -3);
        lua_pop(L, 1);
    }
    lua_settop(L, top);
    lua_pushnil(L);
    return LuaRef::Pop(L);
}

} // namespace Vessin::Lua
