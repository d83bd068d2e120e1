#include "scripting/lua/stack.h"

#include <cstdint>

namespace Vessin::Lua {

int PushObjectReference(lua_State* L, TypeRecord& type, void* object, const SelfInfo& self)
{
    if (!object) {
        lua_pushnil(L);
        return 1;
    }
    if (self.index > 0) {
        if (object == self.object && &type == self.type) {
            lua_pushvalue(L, self.index);
            return 1;
        }
        auto address = reinterpret_cast<std::uintptr_t>(object);
        auto begin = reinterpret_cast<std::uintptr_t>(self.object);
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
        lua_pushvalue(L, index);
        lua_pushfstring(L, "integer expected, got %s, which no integer holds", lua_tostring(L, -1));
        lua_remove(L, -2);
    } else {
        lua_pushfstring(L, "%s expected, got %s", expected, luaL_typename(L, index));
    }
}

void PushStringMismatch(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TSTRING) {
        PushTypeMismatch(L, index, "string");
        return;
    }
    const std::string expected = "string of at most " + std::to_string(kMaxHandedString) +
                                 " bytes expected, got one of " +
                                 std::to_string(lua_objlen(L, index)) + " bytes";
    lua_pushlstring(L, expected.data(), expected.size());
}

int PropertyMismatch(lua_State* L, const std::string& property)
{
    lua_pushfstring(L, "bad value for property '%s' (%s)", property.c_str(), lua_tostring(L, -1));
    lua_remove(L, -2);
    return kRaiseWithWhere;
}

} // namespace Vessin::Lua
