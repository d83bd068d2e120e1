/*
 * Implements the protected calls declared beside it. The shared error handler and the trampoline
 * that runs a ProtectedSection are stored in the registry under the addresses of two private
 * chars. PrepareProtectedCalls makes both once, so later calls allocate nothing to reach them.
 * RunSection places the handler, the trampoline and the section's address under the arguments and
 * calls lua_pcall inside a QuitGuard entry. On failure, EndCall takes the message, cuts the stack
 * back to the base and collects after a memory error; ProtectedFunction::Finish reuses it with the
 * base just under its handler.
 */
#include "scripting/lua/protectedfunction.h"

#include "engine/textcut.h"
#include "scripting/lua/metamethods.h"

#include <iostream>
#include <string_view>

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

void PrintScriptFailure(const CallResult& failure)
{
    std::cout << "SCRIPT: " << CallStatusName(failure.status) << " error"
              << "\n\t" << failure.message << std::endl;
}

std::string StackMessage(lua_State* L)
{
    if (lua_type(L, -1) != LUA_TSTRING)
        return std::string();
    std::size_t length = 0;
    const char* message = lua_tolstring(L, -1, &length);
    // The length comes from lua_tolstring, so a message with embedded zero bytes is kept whole up
    // to the cut.
    return CutMiddle(std::string_view(message, length), kMaxKeptMessage);
}

void PushKeyed(lua_State* L, const char& key)
{
    // The const_cast only forms the light userdata key; nothing is written through it.
    lua_pushlightuserdata(L, const_cast<char*>(&key));
    lua_rawget(L, LUA_REGISTRYINDEX);
}

void SetKeyed(lua_State* L, const char& key)
{
    lua_pushlightuserdata(L, const_cast<char*>(&key));
    // Moves the key under the value, so rawset sees the key at -2 and the value at -1, and pops
    // both.
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

int DefaultErrorHandler(lua_State* L)
{
    const char* message = lua_type(L, 1) == LUA_TSTRING
                              ? lua_tostring(L, 1)
                              : "An unknown error has triggered the default error handler";
    // Level 1 starts the traceback at the function that raised the error, not at this handler.
    luaL_traceback(L, L, message, 1);
    return 1;
}

namespace {

// Their addresses key the state's handler and section trampoline in the registry.
const char gHandlerKey = 0;
const char gSectionKey = 0;

int SectionTrampoline(lua_State* L)
{
    auto* section = static_cast<ProtectedSection*>(lua_touserdata(L, 1));
    // Drops the section pointer, the trampoline's first argument, so the section's own arguments
    // sit at 1..n as Run expects.
    lua_remove(L, 1);
    const int results = section->Run(L);
    // A negative count from Run is an error code, raised here so that lua_pcall reports it as a
    // failure.
    return results < 0 ? RaiseError(L, results) : results;
}

// A memory error while recovering from one must not recover again.
bool gRecovering = false;

// Ends a protected call made above base: takes the message when it failed, leaves the stack at
// base, and collects after a memory error.
CallResult EndCall(lua_State* L, int base, int status)
{
    CallResult result;
    result.status = static_cast<CallStatus>(status);
    if (status != 0) {
        result.message = StackMessage(L);
    }
    lua_settop(L, base);
    if (result.status == CallStatus::Memory)
        RecoverMemory(L);
    return result;
}

} // namespace

void PrepareProtectedCalls(lua_State* L)
{
    lua_pushcfunction(L, DefaultErrorHandler);
    SetKeyed(L, gHandlerKey);
    lua_pushcfunction(L, SectionTrampoline);
    SetKeyed(L, gSectionKey);
    // luaL_unref keeps its free list at index 0 of the table; made now, it never needs memory later.
    lua_pushboolean(L, 1);
    luaL_unref(L, LUA_REGISTRYINDEX, luaL_ref(L, LUA_REGISTRYINDEX));
}

int PushErrorHandler(lua_State* L)
{
    PushKeyed(L, gHandlerKey);
    return lua_gettop(L);
}

void RecoverMemory(lua_State* L)
{
    if (gRecovering)
        return;
    gRecovering = true;
    // The collection runs protected, so a finalizer's error ends in a status. A memory error
    // inside it comes back here through EndCall and returns at once.
    RunProtected(L, 0, 0, [](lua_State* S) {
        lua_gc(S, LUA_GCCOLLECT, 0);
        return 0;
    });
    gRecovering = false;
}

CallResult RunSection(lua_State* L, int arguments, int results, ProtectedSection& section)
{
    // The index just below the first argument; for example, top 5 with 2 arguments gives base 3.
    const int base = lua_gettop(L) - arguments;
    if (!lua_checkstack(L, 3 + results)) {
        lua_settop(L, base);
        return CallResult{CallStatus::Memory, "stack overflow"};
    }
    PushErrorHandler(L);
    // The stack becomes handler at base+1, trampoline at base+2, section pointer at base+3, then
    // the arguments. lua_pcall counts the pointer as one more argument.
    lua_insert(L, base + 1);
    PushKeyed(L, gSectionKey);
    lua_insert(L, base + 2);
    lua_pushlightuserdata(L, &section);
    lua_insert(L, base + 3);
    const QuitGuard::Entry entry;
    const int status = lua_pcall(L, arguments + 1, results, base + 1);
    if (status == 0) {
        // On success the results sit above the handler, so removing it leaves them starting at
        // base+1.
        lua_remove(L, base + 1);
        return CallResult{};
    }
    return EndCall(L, base, status);
}

ProtectedFunction::ProtectedFunction(LuaRef function)
    : mFunction(std::move(function)), mIsFunction(mFunction.Type() == LUA_TFUNCTION)
{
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
    // handler - 1 is the slot below the handler, so the function, its arguments and the handler
    // all go.
    return EndCall(L, handler - 1, status);
}

} // namespace Vessin::Lua
