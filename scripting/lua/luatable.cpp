/*
 * Creates new Lua tables as references and reads string-keyed entries raw, so no metamethod runs.
 */
#include "scripting/lua/luatable.h"

namespace Vessin::Lua {

LuaTable LuaTable::Create(lua_State* L)
{
    lua_newtable(L);
    return LuaTable(LuaRef::Pop(L));
}

LuaRef LuaTable::Get(const char* key) const
{
    lua_State* L = State();
    Push(L);
    lua_pushstring(L, key);
    lua_rawget(L, -2);
    LuaRef value = LuaRef::Pop(L);
    // Drops the table pushed earlier, leaving the stack as it was before the call.
    lua_pop(L, 1);
    return value;
}

} // namespace Vessin::Lua
