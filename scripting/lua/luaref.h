#pragma once
#include <lua.hpp>

namespace Vessin::Lua {

// A registry reference to one Lua value, released when the last owner lets go. It has three states:
// unbound (never given a value), bound to nil, and holding a value.
class LuaRef {
public:
    LuaRef() = default;
    // References the value at index (of any thread of the state).
    static LuaRef FromStack(lua_State* L, int index);
    // References the value on top of the stack and pops it. Taking a reference needs memory: when
    // there is none, the result is unbound (also for a copy).
    static LuaRef Pop(lua_State* L);

    LuaRef(const LuaRef& other);
    LuaRef(LuaRef&& other) noexcept;
    LuaRef& operator=(const LuaRef& other);
    LuaRef& operator=(LuaRef&& other) noexcept;
    ~LuaRef();

    bool IsBound() const { return mRef != LUA_NOREF; }
    // Unbound, or bound to nil.
    bool IsNil() const { return mRef == LUA_NOREF || mRef == LUA_REFNIL; }
    // The Lua type of the value; LUA_TNONE when unbound.
    int Type() const;
    // Pushes the value (nil when unbound) onto L, which must belong to the same state.
    void Push(lua_State* L) const;
    // The main state of the value's Lua state; null when unbound.
    lua_State* State() const { return mState; }
    void Reset();

private:
    lua_State* mState = nullptr;
    int mRef = LUA_NOREF;
};

} // namespace Vessin::Lua
