#pragma once
#include "scripting/lua/typerecord.h"

#include <lua.hpp>

#include <memory>
#include <unordered_map>
#include <vector>

namespace Vessin::Lua {

class Callable;
class PropertyRecord;

// Per-state bookkeeping of the binding layer: one record (and one metatable) per C++ type, made on
// first use, and the bound callables and properties, which live as long as the state.
class TypeRegistry {
public:
    explicit TypeRegistry(lua_State* L);
    ~TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // The registry of the state that L (the main state or one of its coroutines) belongs to.
    static TypeRegistry& Of(lua_State* L);

    lua_State* MainState() const { return mState; }

    TypeRecord* Find(const void* key) const;
    // Makes the record and its metatable; the key identifies the C++ type.
    TypeRecord& Create(const void* key, TypeRecord::Description description);
    TypeRecord* FindByMetatable(const void* metatable) const;
    // Every record made so far, in no particular order.
    std::vector<const TypeRecord*> Records() const;

    Callable& Keep(std::unique_ptr<Callable> callable);
    PropertyRecord& Keep(std::unique_ptr<PropertyRecord> property);

private:
    lua_State* mState;
    std::unordered_map<const void*, std::unique_ptr<TypeRecord>> mRecords;
    std::unordered_map<const void*, TypeRecord*> mByMetatable;
    std::vector<std::unique_ptr<Callable>> mCallables;
    std::vector<std::unique_ptr<PropertyRecord>> mProperties;
};

} // namespace Vessin::Lua
