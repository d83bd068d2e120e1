/*
 * Implements the non-template helpers of the stack conversions: pushing references relative to the
 * calling object, wording type mismatches, and charging Lua-owned objects' kept bytes to the
 * script budget.
 */
#include "scripting/lua/stack.h"

#include <cstdint>
#include <string>

namespace Vessin::Lua {

int PushObjectReference(lua_State* L, TypeRecord& type, void* object, const SelfInfo& self)
{
    if (!object) {
        lua_pushnil(L);
        return 1;
    }
    if (self.index > 0) {
        // The same object seen as the same type gives back the caller's own userdata, so both stay
        // raw-equal.
        if (object == self.object && &type == self.type) {
            lua_pushvalue(L, self.index);
            return 1;
        }
        auto address = reinterpret_cast<std::uintptr_t>(object);
        auto begin = reinterpret_cast<std::uintptr_t>(self.object);
        // An address inside self's bytes is a member. For example, with begin 0x1000 and size 16,
        // 0x100c is inside and 0x1010 is not; the reference then keeps self's userdata alive.
        if (address >= begin && address < begin + self.size) {
            PushReference(L, type, object, self.index);
            return 1;
        }
    }
    PushReference(L, type, object, 0);
    return 1;
}

void PushTypeMismatch(lua_State* L, int index, const char* expected)
{
    int type = lua_type(L, index);
    if (type == LUA_TNONE) {
        lua_pushfstring(L, "%s expected, got no value", expected);
    } else if (Userdata* header = ToUserdata(L, index)) {
        if (header->IsLive()) {
            lua_pushfstring(L, "%s expected, got %s", expected, header->type->name.c_str());
        } else {
            lua_pushfstring(L, "%s expected, got a %s that no longer exists%s", expected,
                            header->type->name.c_str(), header->ExpiryCause().c_str());
        }
    } else if (type == LUA_TNUMBER && std::string_view(expected) == "integer") {
        // lua_tostring converts a copy, leaving the argument itself a number; the copy is removed
        // after it has been formatted.
        lua_pushvalue(L, index);
        lua_pushfstring(L, "integer expected, got %s, which no integer holds", lua_tostring(L, -1));
        lua_remove(L, -2);
    } else {
        lua_pushfstring(L, "%s expected, got %s", expected, luaL_typename(L, index));
    }
}

ScriptBudget::Charge ChargeOwned(lua_State* L, std::size_t bytes, const std::string& typeName)
{
    if (bytes == 0)
        return {};
    ScriptBudget::Charge kept = ScriptBudget::Charge::TryTake(bytes);
    // An empty charge means the bytes did not fit. A full collection may refund the charges of
    // dead owned objects, and Take then throws if the bytes still do not fit.
    if (kept.Bytes() < bytes) {
        lua_gc(L, LUA_GCCOLLECT, 0);
        kept = ScriptBudget::Charge::Take(bytes, (typeName + ".new").c_str());
    }
    // The step is given in KiB; for example, 8192 bytes steps the collector by 8.
    lua_gc(L, LUA_GCSTEP, static_cast<int>(bytes >> 10));
    return kept;
}

int PropertyMismatch(lua_State* L, const std::string& property)
{
    lua_pushfstring(L, "bad value for property '%s' (%s)", property.c_str(), lua_tostring(L, -1));
    // Drops the original message now that it is part of the wrapped one.
    lua_remove(L, -2);
    return kRaiseWithWhere;
}

} // namespace Vessin::Lua
