/*
 * Keeps the per-state records of the binding layer, builds each record's metatable and tables, and
 * maps metatables back to records. The constructor stores the registry's address in the Lua
 * registry, keyed by the address of a static char, and Of reads it back, so construction must come
 * before any Of call. Create fills mRecords and mByMetatable together, and FindByMetatable is how
 * userdata made by the layer are recognized later. Bound callables and property records are owned
 * here, so references handed out by Keep stay valid for the registry's life.
 */
#include "scripting/lua/typeregistry.h"

#include "scripting/lua/callable.h"
#include "scripting/lua/metamethods.h"
#include "scripting/lua/propertyrecord.h"

#include <cassert>

namespace Vessin::Lua {

namespace {

// Its address keys the registry pointer in the Lua registry.
const char gRegistryKey = 0;

int NewTableRef(lua_State* L)
{
    lua_newtable(L);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

// Expects the value on top of the stack and slides the key beneath it, so the raw set sees the key
// and then the value and pops both without calling any metamethod.
void SetField(lua_State* L, int table, const char* name)
{
    lua_pushstring(L, name);
    lua_insert(L, -2);
    lua_rawset(L, table);
}

} // namespace

TypeRegistry::TypeRegistry(lua_State* L) : mState(L)
{
    // A light userdata key made from a static address cannot clash with any string key that
    // scripts or libraries put in the registry.
    lua_pushlightuserdata(L, const_cast<char*>(&gRegistryKey));
    lua_pushlightuserdata(L, this);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

TypeRegistry::~TypeRegistry() = default;

TypeRegistry& TypeRegistry::Of(lua_State* L)
{
    lua_pushlightuserdata(L, const_cast<char*>(&gRegistryKey));
    // Coroutines share the main state's registry, so this lookup works from any thread of the
    // state.
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* registry = static_cast<TypeRegistry*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    assert(registry && "the Lua state was not made by LuaState");
    return *registry;
}

TypeRecord* TypeRegistry::Find(const void* key) const
{
    auto found = mRecords.find(key);
    return found == mRecords.end() ? nullptr : found->second.get();
}

TypeRecord& TypeRegistry::Create(const void* key, TypeRecord::Description description)
{
    lua_State* L = mState;
    // The record lives on the heap, so its address survives rehashing of mRecords; mByMetatable
    // and the __eq closure both hold that address.
    auto owned = std::make_unique<TypeRecord>(*this, std::move(description));
    TypeRecord& record = *owned;
    mRecords.emplace(key, std::move(owned));

    // Each table is kept alive by a registry reference, which replaces the -2 placeholder left by
    // the constructor.
    record.functionsRef = NewTableRef(L);
    record.membersRef = NewTableRef(L);
    record.selfMethodsRef = NewTableRef(L);

    lua_newtable(L);
    int metatable = lua_gettop(L);
    // Container types index through the container metamethods; other types get closures whose
    // upvalue is the members table, so lookups read it directly.
    if (record.container) {
        lua_pushcfunction(L, ContainerIndex);
        SetField(L, metatable, "__index");
        lua_pushcfunction(L, ContainerNewIndex);
        SetField(L, metatable, "__newindex");
        lua_pushcfunction(L, ContainerLength);
        SetField(L, metatable, "__len");
    } else {
        lua_rawgeti(L, LUA_REGISTRYINDEX, record.membersRef);
        lua_pushcclosure(L, InstanceIndex, 1);
        SetField(L, metatable, "__index");
        lua_rawgeti(L, LUA_REGISTRYINDEX, record.membersRef);
        lua_pushcclosure(L, InstanceNewIndex, 1);
        SetField(L, metatable, "__newindex");
    }
    lua_pushcfunction(L, CollectGarbage);
    SetField(L, metatable, "__gc");
    lua_pushlightuserdata(L, &record);
    // The __eq closure carries its record as light userdata.
    lua_pushcclosure(L, DefaultEquals, 1);
    SetField(L, metatable, "__eq");
    // Scripts never see or change the metatable: it carries what keeps the layer memory-safe.
    lua_pushboolean(L, 0);
    SetField(L, metatable, "__metatable");

    // The table's address serves as the metatable's identity for FindByMetatable; the registry
    // reference keeps the table alive, so that address stays valid. luaL_ref also pops the table,
    // leaving the stack as it was on entry.
    record.metatable = lua_topointer(L, metatable);
    record.metatableRef = luaL_ref(L, LUA_REGISTRYINDEX);
    mByMetatable.emplace(record.metatable, &record);
    return record;
}

TypeRecord* TypeRegistry::FindByMetatable(const void* metatable) const
{
    auto found = mByMetatable.find(metatable);
    return found == mByMetatable.end() ? nullptr : found->second;
}

std::vector<const TypeRecord*> TypeRegistry::Records() const
{
    std::vector<const TypeRecord*> records;
    records.reserve(mRecords.size());
    for (const auto& [key, record] : mRecords)
        records.push_back(record.get());
    return records;
}

Callable& TypeRegistry::Keep(std::unique_ptr<Callable> callable)
{
    mCallables.push_back(std::move(callable));
    return *mCallables.back();
}

PropertyRecord& TypeRegistry::Keep(std::unique_ptr<PropertyRecord> property)
{
    mProperties.push_back(std::move(property));
    return *mProperties.back();
}

} // namespace Vessin::Lua
