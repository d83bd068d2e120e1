/*
 * Keeps Lua values alive from C++ through registry references, each LuaRef owning one slot that
 * its destructor releases. Every slot is taken with luaL_ref under RunProtected, so a registry
 * that cannot grow leaves the reference unbound instead of raising an error. luaL_ref answers
 * LUA_REFNIL for nil, which takes no slot, so only non-negative refs are ever read back or
 * released.
 */
#include "scripting/lua/luaref.h"

#include "scripting/lua/protectedfunction.h"
#include "scripting/lua/typeregistry.h"

#include <utility>

namespace Vessin::Lua {

namespace {

// A reference to the value on top, which it pops; LUA_NOREF when the registry cannot grow.
int ReferenceTop(lua_State* L)
{
    int ref = LUA_NOREF;
    RunProtected(L, 1, 0, [&](lua_State* S) {
        ref = luaL_ref(S, LUA_REGISTRYINDEX);
        return 0;
    });
    return ref;
}

} // namespace

LuaRef LuaRef::FromStack(lua_State* L, int index)
{
    lua_pushvalue(L, index);
    return Pop(L);
}

LuaRef LuaRef::Pop(lua_State* L)
{
    LuaRef ref;
    // The main state, not L: a coroutine may be collected while the reference lives on.
    ref.mState = TypeRegistry::Of(L).MainState();
    ref.mRef = ReferenceTop(L);
    if (ref.mRef == LUA_NOREF)
        ref.mState = nullptr;
    return ref;
}

LuaRef::LuaRef(const LuaRef& other) : mState(other.mState), mRef(other.mRef)
{
    // A copy of a held value takes a slot of its own, so each owner releases only its own; a nil
    // or unbound copy just copies the marker.
    if (mRef >= 0) {
        lua_rawgeti(mState, LUA_REGISTRYINDEX, other.mRef);
        mRef = ReferenceTop(mState);
        if (mRef == LUA_NOREF)
            mState = nullptr;
    }
}

LuaRef::LuaRef(LuaRef&& other) noexcept
    : mState(std::exchange(other.mState, nullptr)), mRef(std::exchange(other.mRef, LUA_NOREF))
{
}

LuaRef& LuaRef::operator=(const LuaRef& other)
{
    if (this != &other) {
        // Copying first means that a copy which cannot get a slot leaves this unbound, with its
        // old value released, never half-assigned.
        LuaRef copy(other);
        *this = std::move(copy);
    }
    return *this;
}

LuaRef& LuaRef::operator=(LuaRef&& other) noexcept
{
    if (this != &other) {
        Reset();
        mState = std::exchange(other.mState, nullptr);
        mRef = std::exchange(other.mRef, LUA_NOREF);
    }
    return *this;
}

LuaRef::~LuaRef()
{
    Reset();
}

int LuaRef::Type() const
{
    if (mRef == LUA_NOREF) {
        return LUA_TNONE;
    }
    if (mRef == LUA_REFNIL) {
        return LUA_TNIL;
    }
    lua_rawgeti(mState, LUA_REGISTRYINDEX, mRef);
    int type = lua_type(mState, -1);
    lua_pop(mState, 1);
    return type;
}

void LuaRef::Push(lua_State* L) const
{
    if (mRef >= 0) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, mRef);
    } else {
        lua_pushnil(L);
    }
}

void LuaRef::Reset()
{
    if (mRef >= 0) {
        luaL_unref(mState, LUA_REGISTRYINDEX, mRef);
    }
    mState = nullptr;
    mRef = LUA_NOREF;
}

} // namespace Vessin::Lua
