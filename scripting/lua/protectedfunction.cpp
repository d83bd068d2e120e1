#include "scripting/lua/protectedfunction.h"

namespace Vessin::Lua {

const char* CallStatusName(CallStatus status)
{
    switch (status) {
    case CallStatus::Ok:
        return "ok";
    case CallStatus::Yielded:
        return "yielded";
    case CallStatus::Runtime:
        return "runtime";
    case CallStatus::Syntax:
        return "syntax";
    case CallStatus::Memory:
        return "memory";
    case CallStatus::Handler:
        return "handler";
    case CallStatus::File:
        return "file";
    }
    return "unknown";
}

int DefaultErrorHandler(lua_State* L)
{
    const char* message = lua_type(L, 1) == LUA_TSTRING
                              ? lua_tostring(L, 1)
                              : "An unknown error has triggered the default error handler";
    luaL_traceback(L, L, message, 1);
    return 1;
}

namespace {

// Its address keys the state's handler closure in the registry.
const char gHandlerKey = 0;

LuaRef SharedErrorHandler(lua_State* L)
{
    lua_pushlightuserdata(L, const_cast<char*>(&gHandlerKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushcfunction(L, DefaultErrorHandler);
        lua_pushlightuserdata(L, const_cast<char*>(&gHandlerKey));
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    return LuaRef::Pop(L);
}

} // namespace

ProtectedFunction::ProtectedFunction(LuaRef function)
    : mFunction(std::move(function)), mIsFunction(mFunction.Type() == LUA_TFUNCTION)
{
    if (lua_State* L = mFunction.State())
        mHandler = SharedErrorHandler(L);
}

bool ProtectedFunction::SetEnvironment(const LuaRef& environment) const
{
    lua_State* L = mFunction.State();
    if (!L || !IsFunction() || environment.Type() != LUA_TTABLE) {
        return false;
    }
    mFunction.Push(L);
    environment.Push(L);
    bool set = lua_setfenv(L, -2) != 0;
    lua_pop(L, 1);
    return set;
}

CallResult ProtectedFunction::Finish(lua_State* L, int handler, int status)
{
    CallResult result;
    result.status = static_cast<CallStatus>(status);
    if (status != 0) {
        std::size_t length = 0;
        const char* message = lua_tolstring(L, -1, &length);
        if (message) {
            result.message.assign(message, length);
        }
    }
    lua_settop(L, handler - 1);
    return result;
}

} // namespace Vessin::Lua
