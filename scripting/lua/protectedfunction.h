#pragma once
#include "scripting/lua/luaref.h"
#include "scripting/lua/quitguard.h"
#include "scripting/lua/stack.h"

#include <lua.hpp>

#include <cstddef>
#include <string>
#include <type_traits>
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

// Prints "SCRIPT: <status> error", then the message on a line of its own after a tab.
void PrintScriptFailure(const CallResult& failure);

// Error messages are printed, written to the error log and kept with their component; longer
// ones lose their middle, keeping the error's text and its traceback.
constexpr std::size_t kMaxKeptMessage = std::size_t(16) << 10;

// The error value on top of the stack when it is a string, cut to kMaxKeptMessage bytes (see
// CutMiddle); empty for anything else (a conversion would need memory).
std::string StackMessage(lua_State* L);

// The registry's value under the address of key, pushed.
void PushKeyed(lua_State* L, const char& key);

// Pops the value on top of the stack into the registry under the address of key.
void SetKeyed(lua_State* L, const char& key);

// The message handler of protected calls: a non-string error becomes "An unknown error has
// triggered the default error handler"; a stack traceback is appended.
int DefaultErrorHandler(lua_State* L);

// Makes what protected calls need before anything else runs in the state, so that entering one
// allocates nothing: the shared error handler, the section trampoline, and the registry's free
// list of references.
void PrepareProtectedCalls(lua_State* L);

// Pushes the state's one DefaultErrorHandler function; returns its stack index. Allocates nothing.
int PushErrorHandler(lua_State* L);

// After a memory error: a full collection, so that what the failed call left behind is freed
// before anything else needs memory.
void RecoverMemory(lua_State* L);

// A body of C++ code that touches the Lua state, run by RunProtected.
class ProtectedSection {
public:
    virtual ~ProtectedSection() = default;
    // Sees its arguments at 1..n; returns how many results it pushed, or an error code.
    virtual int Run(lua_State* L) = 0;
};

CallResult RunSection(lua_State* L, int arguments, int results, ProtectedSection& section);

// Runs body(L) in protected mode, so that anything it does to the state (allocating, with a
// garbage-collection step and its finalizers; metamethods; a bound call back into Lua) ends in a
// status and a message instead of the panic handler. The `arguments` values on top of the stack
// are handed to it (at 1..n); it returns how many values it pushed, `results` of which stay on the
// stack when it succeeds. When it fails, its arguments are gone and nothing is left. A C++
// exception in body becomes a runtime error with the exception's text.
template <typename Body>
CallResult RunProtected(lua_State* L, int arguments, int results, Body&& body)
{
    struct Section final : ProtectedSection {
        explicit Section(Body& b) : body(b) {}
        int Run(lua_State* L) override
        {
            return Guarded(L, [&] { return body(L); });
        }
        Body& body;
    } section(body);
    return RunSection(L, arguments, results, section);
}

// Values that reach the stack without an allocation, so without a chance to fail.
template <typename V>
constexpr bool kPushesWithoutAllocating =
    std::is_arithmetic_v<std::decay_t<V>> || std::is_same_v<std::decay_t<V>, std::nullptr_t> ||
    std::is_base_of_v<LuaRef, std::decay_t<V>>;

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

    // Pointers to usertypes are passed as references, other values as PushValue pushes them;
    // arguments that need memory are made in protected mode too. Results are discarded.
    template <typename... Args> CallResult Call(Args&&... args) const
    {
        lua_State* L = mFunction.State();
        if (!L) {
            return CallResult{CallStatus::Runtime, "attempt to call an unbound function"};
        }
        if (!lua_checkstack(L, static_cast<int>(sizeof...(Args)) + 3)) {
            return CallResult{CallStatus::Memory, "stack overflow"};
        }
        const int handler = PushErrorHandler(L);
        mFunction.Push(L);
        if constexpr ((kPushesWithoutAllocating<Args> && ...)) {
            (PushValue(L, std::forward<Args>(args)), ...);
        } else {
            constexpr int count = static_cast<int>(sizeof...(Args));
            CallResult pushed = RunProtected(L, 0, count, [&](lua_State* S) {
                (PushValue(S, args), ...);
                return count;
            });
            if (!pushed.Valid()) {
                lua_settop(L, handler - 1);
                return pushed;
            }
        }
        const QuitGuard::Entry entry;
        return Finish(L, handler, lua_pcall(L, static_cast<int>(sizeof...(Args)), 0, handler));
    }

private:
    static CallResult Finish(lua_State* L, int handler, int status);

    LuaRef mFunction;
    bool mIsFunction = false;
};

} // namespace Vessin::Lua
