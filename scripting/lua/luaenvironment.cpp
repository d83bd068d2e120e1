/*
 * Builds a script environment table whose metatable's __index is the global table, and looks names
 * up along that chain using raw reads only. Both steps run under RunProtected, so running out of
 * memory gives an unbound environment or reference instead of an error.
 */
#include "scripting/lua/luaenvironment.h"

#include "scripting/lua/protectedfunction.h"

namespace Vessin::Lua {

namespace {

// Deep enough for any chain of environments; a cycle of __index tables ends here.
constexpr int kMaxLookupDepth = 32;

} // namespace

LuaEnvironment LuaEnvironment::Create(lua_State* L)
{
    const CallResult made = RunProtected(L, 0, 1, [](lua_State* S) {
        lua_newtable(S);
        lua_createtable(S, 0, 1);
        lua_pushstring(S, "__index");
        lua_pushvalue(S, LUA_GLOBALSINDEX);
        lua_rawset(S, -3);
        lua_setmetatable(S, -2);
        return 1;
    });
    return made.Valid() ? LuaEnvironment(LuaRef::Pop(L)) : LuaEnvironment();
}

LuaRef LuaEnvironment::Lookup(const char* name) const
{
    lua_State* L = State();
    if (!L) {
        return LuaRef();
    }
    // Pushing the name may need memory.
    const CallResult found = RunProtected(L, 0, 1, [&](lua_State* S) {
        Push(S);
        // Stops at any non-table, so an __index function is never called and the name then reads
        // as nil. For example, a name absent from the environment is found at depth 1, in the
        // globals.
        for (int depth = 0; depth < kMaxLookupDepth && lua_istable(S, -1); ++depth) {
            lua_pushstring(S, name);
            lua_rawget(S, -2);
            if (!lua_isnil(S, -1)) {
                return 1;
            }
            lua_pop(S, 1);
            if (!lua_getmetatable(S, -1)) {
                break;
            }
            lua_pushstring(S, "__index");
            lua_rawget(S, -2);
            lua_replace(S, -3);
            lua_pop(S, 1);
        }
        lua_pushnil(S);
        return 1;
    });
    return found.Valid() ? LuaRef::Pop(L) : LuaRef();
}

} // namespace Vessin::Lua
