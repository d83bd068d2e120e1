#pragma once
#include "scripting/lua/luaref.h"
#include "scripting/lua/stack.h"

#include <lua.hpp>

#include <string>
#include <utility>

namespace Vessin::Lua {

// How a protected call or a load ended.
enum class CallStatus {
    Ok = 0,
    Yielded = LUA_YIELD,
    Runtime = LUA_ERRRUN,
    Syntax = LUA_ERRSYNTAX,
    Memory = LUA_ERRMEM,
    Handler = LUA_ERRERR,
    File = LUA_ERRFILE,
};

// "ok", "yielded", "runtime", "syntax", "memory", "handler" or "file".
const char* CallStatusName(CallStatus status);

struct CallResult {
    CallStatus status = CallStatus::Ok;
    std::string message; // the error message, with the handler's traceback; empty on success

    // Ended with ok or yielded.
    bool Valid() const { return status == CallStatus::Ok || status == CallStatus::Yielded; }
};

// The message handler of protected calls: a non-string error becomes "An unknown error has
// triggered the default error handler"; a stack traceback is appended.
int DefaultErrorHandler(lua_State* L);

// A Lua function called in protected mode through DefaultErrorHandler. Unbound until given a
// value; it may be bound to nil (calling it then fails like calling nil in Lua). Calling an unbound
// one fails with status runtime without entering Lua.
class ProtectedFunction {
public:
    ProtectedFunction() = default;
    explicit ProtectedFunction(LuaRef function);

    bool IsBound() const { return mFunction.IsBound(); }
    const LuaRef& Function() const { return mFunction; }
    // Answered without touching Lua: the referenced value never changes.
    bool IsFunction() const { return mIsFunction; }

    // Makes environment the function's global table (setfenv); false when it holds no function.
    bool SetEnvironment(const LuaRef& environment) const;

    // Pointers to usertypes are passed as references, other values as PushValue pushes them.
    // Results are discarded.
    template <typename... Args> CallResult Call(Args&&... args) const
    {
        lua_State* L = mFunction.State();
        if (!L) {
            return CallResult{CallStatus::Runtime, "attempt to call an unbound function"};
        }
        if (!lua_checkstack(L, static_cast<int>(sizeof...(Args)) + 2)) {
            return CallResult{CallStatus::Memory, "stack overflow"};
        }
        mHandler.Push(L);
        int handler = lua_gettop(L);
        mFunction.Push(L);
        (PushValue(L, std::forward<Args>(args)), ...);
        return Finish(L, handler, lua_pcall(L, static_cast<int>(sizeof...(Args)), 0, handler));
    }

private:
    static CallResult Finish(lua_State* L, int handler, int status);

    LuaRef mFunction;
    // The state's one DefaultErrorHandler closure, so a call allocates nothing.
    LuaRef mHandler;
    bool mIsFunction = false;
};

} // namespace Vessin::Lua
