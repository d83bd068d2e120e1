/*
 * Bridges Lua calls to Callable objects. PushCallable makes a C closure that carries the callable
 * as a light userdata upvalue. The trampoline runs Invoke under Guarded and raises any negative
 * result as a Lua error.
 */
#include "scripting/lua/callable.h"

#include "scripting/lua/metamethods.h"

namespace Vessin::Lua {

namespace {

int CallTrampoline(lua_State* L)
{
    auto* callable = static_cast<Callable*>(lua_touserdata(L, lua_upvalueindex(1)));
    int results = Guarded(L, [&] { return callable->Invoke(L); });
    return results < 0 ? RaiseError(L, results) : results;
}

int UnaryTrampoline(lua_State* L)
{
    lua_settop(L, 1);
    return CallTrampoline(L);
}

} // namespace

void PushCallable(lua_State* L, Callable& callable, bool unary)
{
    lua_pushlightuserdata(L, &callable);
    lua_pushcclosure(L, unary ? UnaryTrampoline : CallTrampoline, 1);
}

} // namespace Vessin::Lua
