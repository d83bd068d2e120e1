#include "scripting/lua/metamethods.h"

#include "scripting/lua/callable.h"
#include "scripting/lua/propertyrecord.h"
#include "scripting/lua/typerecord.h"
#include "scripting/lua/userdata.h"

#include <cmath>
#include <cstddef>

namespace Vessin::Lua {

namespace {

// The text of a table key for messages.
const char* KeyText(lua_State* L, int index)
{
    int type = lua_type(L, index);
    return type == LUA_TSTRING || type == LUA_TNUMBER ? lua_tostring(L, index)
                                                      : luaL_typename(L, index);
}

int PushExpired(lua_State* L, Userdata& header)
{
    lua_pushfstring(L, "the %s this value refers to no longer exists%s", header.type->name.c_str(),
                    header.ExpiryCause().c_str());
    return kRaiseWithWhere;
}

// True when the value at index is the instance at instanceIndex, or another reference to its object.
bool IsInstance(lua_State* L, int index, int instanceIndex)
{
    if (lua_rawequal(L, index, instanceIndex)) {
        return true;
    }
    Userdata* candidate = ToUserdata(L, index);
    auto* instance = static_cast<Userdata*>(lua_touserdata(L, instanceIndex));
    return candidate && candidate->IsLive() && instance->IsLive() &&
           candidate->type->CastTo(candidate->object, *instance->type) == instance->object;
}

// An instance global's method, callable as Global:Method(...) and as Global.Method(...).
int CallOnInstance(lua_State* L)
{
    if (lua_gettop(L) == 0 || !IsInstance(L, 1, lua_upvalueindex(2))) {
        lua_pushvalue(L, lua_upvalueindex(2));
        lua_insert(L, 1);
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// The function on top was found under the key at 2 in type's members; when every form of it takes
// the object first, replaces it by a closure that accepts both call styles (made once per name and
// kept in the instance's environment table).
void BindToInstance(lua_State* L, const TypeRecord& type)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, type.selfMethodsRef);
    lua_pushvalue(L, 2);
    lua_rawget(L, -2);
    bool method = lua_toboolean(L, -1);
    lua_pop(L, 2);
    if (!method) {
        return;
    }
    lua_getfenv(L, 1);
    lua_pushvalue(L, 2);
    lua_rawget(L, -2);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushvalue(L, -2);
        lua_pushvalue(L, 1);
        lua_pushcclosure(L, CallOnInstance, 2);
        lua_pushvalue(L, 2);
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    lua_replace(L, -3);
    lua_pop(L, 1);
}

// The member found under the key at 2 is on top: a property record is replaced by the property's
// value; a function of an instance global by its bound form. Returns 1, or an error code.
int ResolveMember(lua_State* L, const TypeRecord& type, void* object, const Userdata& header)
{
    if (lua_type(L, -1) == LUA_TLIGHTUSERDATA) {
        auto* property = static_cast<PropertyRecord*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        return Guarded(L, [&] { return property->Get(L, object, 1); });
    }
    if (header.instance && lua_isfunction(L, -1)) {
        BindToInstance(L, type);
    }
    return 1;
}

// Looks the key at 2 up in the members of type's bases. Returns 1 with the value pushed, 0 when
// not found, or an error code.
int IndexBases(lua_State* L, const TypeRecord& type, void* object, const Userdata& header)
{
    for (const TypeRecord::BaseLink& link : type.bases) {
        void* base = link.cast(object);
        lua_rawgeti(L, LUA_REGISTRYINDEX, link.base->membersRef);
        lua_pushvalue(L, 2);
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (!lua_isnil(L, -1)) {
            return ResolveMember(L, *link.base, base, header);
        }
        lua_pop(L, 1);
        int results = IndexBases(L, *link.base, base, header);
        if (results != 0) {
            return results;
        }
    }
    return 0;
}

// Assigns the value at 3 to the member on top, found under the key at 2. Returns 0, or an error code.
int AssignFound(lua_State* L, const TypeRecord& type, void* object)
{
    auto* property = lua_type(L, -1) == LUA_TLIGHTUSERDATA
                         ? static_cast<PropertyRecord*>(lua_touserdata(L, -1))
                         : nullptr;
    lua_pop(L, 1);
    if (!property) {
        lua_pushfstring(L, "cannot write to '%s': %s has no such property", KeyText(L, 2),
                        type.name.c_str());
        return kRaiseWithWhere;
    }
    if (!property->Writable()) {
        lua_pushfstring(L, "cannot write to the read-only property '%s' of %s",
                        property->Name().c_str(), type.name.c_str());
        return kRaiseWithWhere;
    }
    return Guarded(L, [&] { return property->Set(L, object, 3); });
}

// Assigns the value at 3 to the member of type's bases named by the key at 2. Returns 1 when
// found, 0 when no base has it, or an error code.
int AssignBases(lua_State* L, const TypeRecord& type, void* object)
{
    for (const TypeRecord::BaseLink& link : type.bases) {
        void* base = link.cast(object);
        lua_rawgeti(L, LUA_REGISTRYINDEX, link.base->membersRef);
        lua_pushvalue(L, 2);
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (!lua_isnil(L, -1)) {
            int result = AssignFound(L, *link.base, base);
            return result < 0 ? result : 1;
        }
        lua_pop(L, 1);
        int result = AssignBases(L, *link.base, base);
        if (result != 0) {
            return result;
        }
    }
    return 0;
}

// After a miss in the object's own members: its bases, else nil.
int IndexMissed(lua_State* L, const Userdata& header)
{
    int results = IndexBases(L, *header.type, header.object, header);
    if (results == 0) {
        lua_pushnil(L);
        return 1;
    }
    return results;
}

int AssignMissed(lua_State* L, const Userdata& header)
{
    int result = AssignBases(L, *header.type, header.object);
    if (result == 0) {
        lua_pushfstring(L, "cannot write to '%s': %s has no such property", KeyText(L, 2),
                        header.type->name.c_str());
        return kRaiseWithWhere;
    }
    return result < 0 ? result : 0;
}

// The 0-based position that the key at index names in a container of `size` elements.
bool ContainerPosition(lua_State* L, int index, std::size_t size, std::size_t* position)
{
    if (lua_type(L, index) != LUA_TNUMBER) {
        return false;
    }
    lua_Number key = lua_tonumber(L, index);
    if (!(key >= 1) || key != std::floor(key) || key > static_cast<lua_Number>(size)) {
        return false;
    }
    *position = static_cast<std::size_t>(key) - 1;
    return true;
}

int ReadElement(lua_State* L, Userdata& header)
{
    ContainerAccess& access = *header.type->container;
    std::size_t position = 0;
    if (!ContainerPosition(L, 2, access.Size(header.object), &position)) {
        lua_pushnil(L);
        return 1;
    }
    return Guarded(L, [&] { return access.PushElement(L, header.object, position, 1); });
}

int WriteElement(lua_State* L, Userdata& header)
{
    ContainerAccess& access = *header.type->container;
    std::size_t size = access.Size(header.object);
    std::size_t position = 0;
    if (!ContainerPosition(L, 2, size, &position)) {
        lua_pushfstring(L, "cannot write to index %s of a %s of %d elements", KeyText(L, 2),
                        header.type->name.c_str(), static_cast<int>(size));
        return kRaiseWithWhere;
    }
    int result = Guarded(L, [&] { return access.AssignElement(L, header.object, position, 3); });
    return result < 0 ? result : 0;
}

int CompareObjects(lua_State* L, const TypeRecord& type)
{
    void* a = ToObject(L, 1, type);
    void* b = ToObject(L, 2, type);
    bool equal = a && b && (type.equals ? type.equals(a, b) : a == b);
    lua_pushboolean(L, equal);
    return 1;
}

} // namespace

int InstanceIndex(lua_State* L)
{
    auto* header = static_cast<Userdata*>(lua_touserdata(L, 1));
    if (!header->IsLive()) {
        return RaiseError(L, PushExpired(L, *header));
    }
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    int type = lua_type(L, -1);
    if (type == LUA_TFUNCTION && !header->instance) {
        return 1;
    }
    int results;
    if (type == LUA_TNIL) {
        lua_pop(L, 1);
        results = IndexMissed(L, *header);
    } else {
        results = ResolveMember(L, *header->type, header->object, *header);
    }
    return results < 0 ? RaiseError(L, results) : results;
}

int InstanceNewIndex(lua_State* L)
{
    auto* header = static_cast<Userdata*>(lua_touserdata(L, 1));
    if (!header->IsLive()) {
        return RaiseError(L, PushExpired(L, *header));
    }
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    int result;
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        result = AssignMissed(L, *header);
    } else {
        result = AssignFound(L, *header->type, header->object);
    }
    return result < 0 ? RaiseError(L, result) : 0;
}

int ContainerIndex(lua_State* L)
{
    auto* header = static_cast<Userdata*>(lua_touserdata(L, 1));
    if (!header->IsLive()) {
        return RaiseError(L, PushExpired(L, *header));
    }
    int results = ReadElement(L, *header);
    return results < 0 ? RaiseError(L, results) : results;
}

int ContainerNewIndex(lua_State* L)
{
    auto* header = static_cast<Userdata*>(lua_touserdata(L, 1));
    if (!header->IsLive()) {
        return RaiseError(L, PushExpired(L, *header));
    }
    int result = WriteElement(L, *header);
    return result < 0 ? RaiseError(L, result) : 0;
}

int ContainerLength(lua_State* L)
{
    auto* header = static_cast<Userdata*>(lua_touserdata(L, 1));
    if (!header->IsLive()) {
        return RaiseError(L, PushExpired(L, *header));
    }
    lua_pushnumber(L, static_cast<lua_Number>(header->type->container->Size(header->object)));
    return 1;
}

int CollectGarbage(lua_State* L)
{
    auto* header = static_cast<Userdata*>(lua_touserdata(L, 1));
    if (header->owned && header->object) {
        void* object = header->object;
        header->object = nullptr;
        header->type->destroy(object);
    }
    return 0;
}

int DefaultEquals(lua_State* L)
{
    auto* type = static_cast<TypeRecord*>(lua_touserdata(L, lua_upvalueindex(1)));
    int results = Guarded(L, [&] { return CompareObjects(L, *type); });
    return results < 0 ? RaiseError(L, results) : results;
}

int ClassTableIndex(lua_State* L)
{
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (lua_type(L, -1) != LUA_TLIGHTUSERDATA) {
        return 1;
    }
    auto* property = static_cast<PropertyRecord*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    int results = Guarded(L, [&] { return property->Get(L, nullptr, 0); });
    return results < 0 ? RaiseError(L, results) : results;
}

int ClassTableNewIndex(lua_State* L)
{
    return luaL_error(L, "cannot modify the usertype table '%s'",
                      lua_tostring(L, lua_upvalueindex(1)));
}

int EnumNewIndex(lua_State* L)
{
    return luaL_error(L, "sol: cannot modify the elements of an enumeration table");
}

int RaiseError(lua_State* L, int code)
{
    if (code <= ArgumentError(1)) {
        return luaL_argerror(L, -code - 2, lua_tostring(L, -1));
    }
    if (code == kRaiseWithWhere) {
        luaL_where(L, 1);
        lua_insert(L, -2);
        lua_concat(L, 2);
    }
    return lua_error(L);
}

} // namespace Vessin::Lua
