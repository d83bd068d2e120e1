#pragma once
#include "scripting/lua/luaref.h"
#include "scripting/lua/stack.h"
#include "scripting/lua/userdata.h"

#include <lua.hpp>

#include <type_traits>

namespace Vessin::Lua {

// A reference to an engine object that scripts may use only while this guard lives (a contact
// manifold handed to a hook): afterwards every access from Lua, also through member references
// read from it, is a Lua error.
class ExpiringRef {
public:
    template <typename T>
    ExpiringRef(lua_State* L, T& object)
        : ExpiringRef(L, RecordOf<std::remove_const_t<T>>(L),
                      const_cast<std::remove_const_t<T>*>(&object))
    {
    }
    ExpiringRef(lua_State* L, TypeRecord& type, void* object);
    ~ExpiringRef();
    ExpiringRef(const ExpiringRef&) = delete;
    ExpiringRef& operator=(const ExpiringRef&) = delete;

    // Unbound when there was no memory to make it.
    const LuaRef& Ref() const { return mRef; }

private:
    LuaRef mRef;
    Userdata* mHeader = nullptr;
};

} // namespace Vessin::Lua
