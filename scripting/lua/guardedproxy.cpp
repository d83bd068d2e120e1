/*
 * Replaces newproxy so that each proxy made with true gets a real metatable the script never sees.
 * That metatable holds a copy of every entry of the events table, the guarded finalizer as __gc,
 * and a fresh empty table as __metatable; getmetatable returns that table, and the script fills it
 * with its handlers. The weak-keyed proxies table marks the real metatables made here, so Visible
 * and NewProxy can tell a proxy from any other userdata. Events reach the script's handlers
 * through Visible and raw reads, and the finalizer reads the script's __gc from the same table
 * when the proxy is collected.
 */
#include "scripting/lua/guardedproxy.h"

#include "platform/quitwatchdog.h"
#include "scripting/lua/chunkloader.h"
#include "scripting/lua/protectedfunction.h"

#include <cstdio>

namespace Vessin::Lua {

namespace {

// Every event but __gc and __metatable, each passed on to the handler in the table the script
// sees. Run with the engine's own functions, so scripts cannot change what it calls.
constexpr const char* kEventsSource = R"(
local visible, address, rawget, rawequal, type, error = ...
local function handler(value, event)
    local metatable = visible(value)
    return metatable and rawget(metatable, event)
end
local events = {}
function events.__index(u, key)
    local h = handler(u, "__index")
    if h == nil then error("attempt to index a userdata value", 2) end
    if type(h) == "function" then return h(u, key) end
    return h[key]
end
function events.__newindex(u, key, value)
    local h = handler(u, "__newindex")
    if h == nil then error("attempt to index a userdata value", 2) end
    if type(h) == "function" then h(u, key, value) else h[key] = value end
end
function events.__call(u, ...)
    local h = handler(u, "__call")
    if h == nil then error("attempt to call a userdata value", 2) end
    return h(u, ...)
end
function events.__tostring(u)
    local h = handler(u, "__tostring")
    if h == nil then return address(u) end
    return h(u)
end
function events.__len(u)
    local h = handler(u, "__len")
    if h == nil then error("attempt to get length of a userdata value", 2) end
    return h(u)
end
function events.__unm(u)
    local h = handler(u, "__unm")
    if h == nil then error("attempt to perform arithmetic on a userdata value", 2) end
    return h(u, u)
end
local function binary(event, message)
    events[event] = function(a, b)
        local h = handler(a, event)
        if h == nil then h = handler(b, event) end
        if h == nil then error(message, 2) end
        return h(a, b)
    end
end
local arithmetic = { "__add", "__sub", "__mul", "__div", "__mod", "__pow" }
for i = 1, #arithmetic do
    binary(arithmetic[i], "attempt to perform arithmetic on a userdata value")
end
binary("__concat", "attempt to concatenate a userdata value")
-- Comparisons use a handler only when both operands have the same one.
local function common(a, b, event)
    local h = handler(a, event)
    if h ~= nil and rawequal(h, handler(b, event)) then return h end
end
function events.__eq(a, b)
    local h = common(a, b, "__eq")
    return h ~= nil and h(a, b) and true or false
end
function events.__lt(a, b)
    local h = common(a, b, "__lt")
    if h == nil then error("attempt to compare two userdata values", 2) end
    return h(a, b) and true or false
end
function events.__le(a, b)
    local h = common(a, b, "__le")
    if h ~= nil then return h(a, b) and true or false end
    h = common(a, b, "__lt")
    if h == nil then error("attempt to compare two userdata values", 2) end
    return not h(b, a)
end
return events
)";

// Upvalues of NewProxy and Visible.
constexpr int kProxies = 1; // real metatables made here -> true (weak keys)
// The table the events chunk returns. NewProxy copies each of its entries into every new real
// metatable, because metamethods are read raw from the metatable itself.
constexpr int kEvents = 2;
constexpr int kFinalizer = 3;

// Pushes the script's table of the proxy at index; false (nothing pushed) for any other value.
bool PushVisible(lua_State* L, int index, int proxies)
{
    // lua_getmetatable pushes nothing for a value without a metatable, so there is nothing to
    // remove on this path.
    if (!lua_getmetatable(L, index))
        return false;
    lua_pushvalue(L, -1);
    lua_rawget(L, proxies);
    const bool proxy = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    if (proxy) {
        lua_pushliteral(L, "__metatable");
        lua_rawget(L, -2);
    }
    // Drops the real metatable, which sits below the script's table for a proxy and on top
    // otherwise, so only a proxy leaves one value more on the stack.
    lua_remove(L, proxy ? -2 : -1);
    return proxy;
}

int Visible(lua_State* L)
{
    if (!PushVisible(L, 1, lua_upvalueindex(kProxies)))
        lua_pushnil(L);
    return 1;
}

int Address(lua_State* L)
{
    lua_pushfstring(L, "userdata: %p", lua_topointer(L, 1));
    return 1;
}

// Names where the function at the top of the stack is defined, for the watchdog's line.
void NoteDefinition(lua_State* L)
{
    lua_Debug function;
    lua_pushvalue(L, -1);
    // lua_getinfo with '>' pops the function it describes, so it is given a copy and the function
    // stays on top for the call that follows.
    if (lua_getinfo(L, ">S", &function) == 0)
        return;
    // Leaves room for the source name plus the fixed text and a line number; snprintf truncates
    // anything longer.
    char where[sizeof function.short_src + 32];
    std::snprintf(where, sizeof where, "defined in %s:%d", function.short_src,
                  function.linedefined);
    QuitWatchdog::SetDetail(where);
}

// Upvalues: the enabled flag, then the strings "__metatable" and "__gc", made beforehand: a
// finalizer must not allocate outside its protected call.
int GuardedFinalizer(lua_State* L)
{
    if (!*static_cast<const bool*>(lua_touserdata(L, lua_upvalueindex(1))))
        return 0;
    // Pushed before the values fetched next, so its index stays fixed beneath them; an early
    // return leaves it on the stack, which the C function's return discards.
    const int handler = PushErrorHandler(L);
    if (!lua_getmetatable(L, 1))
        return 0;
    // Raw reads with the strings prepared at install time, so no metamethod runs before the
    // protected call.
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_rawget(L, -2);
    if (!lua_istable(L, -1))
        return 0;
    lua_pushvalue(L, lua_upvalueindex(3));
    lua_rawget(L, -2);
    if (lua_isnil(L, -1))
        return 0;
    // No hook reaches a finalizer: only the watchdog can end one that never returns.
    const char* outer = QuitWatchdog::Activity();
    QuitWatchdog::SetActivity("a script's finalizer");
    NoteDefinition(L);
    lua_pushvalue(L, 1);
    QuitWatchdog::BeginCall();
    // The collected userdata is the only argument. A script error is caught here, with the
    // handler's traceback, instead of escaping into whatever started the collection step.
    const int status = lua_pcall(L, 1, 0, handler);
    QuitWatchdog::EndCall();
    QuitWatchdog::SetActivity(outer);
    if (status != 0)
        PrintScriptFailure(CallResult{static_cast<CallStatus>(status), StackMessage(L)});
    return 0;
}

int NewProxy(lua_State* L)
{
    // Only the first argument counts, and the new zero-size userdata sits at index 2. A false or
    // missing argument gives a userdata with no metatable.
    lua_settop(L, 1);
    lua_newuserdata(L, 0);
    if (!lua_toboolean(L, 1))
        return 1;
    if (lua_isboolean(L, 1)) {
        lua_newtable(L);
        const int real = lua_gettop(L);
        lua_pushnil(L);
        while (lua_next(L, lua_upvalueindex(kEvents)) != 0) {
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            // Each pass copies one event: the pair is reordered as key, key, value, so rawset
            // stores it and leaves the key for lua_next.
            lua_rawset(L, real);
        }
        lua_pushliteral(L, "__gc");
        lua_pushvalue(L, lua_upvalueindex(kFinalizer));
        lua_rawset(L, real);
        lua_pushliteral(L, "__metatable");
        lua_newtable(L);
        lua_rawset(L, real);
        lua_pushvalue(L, real);
        lua_pushboolean(L, 1);
        // Registers the metatable as a proxy's. The weak keys let it be collected along with the
        // last proxy that uses it.
        lua_rawset(L, lua_upvalueindex(kProxies));
    } else {
        // Any other true value must itself be a proxy. The new userdata then shares its real
        // metatable, and with it the same script table and handlers.
        bool proxy = lua_getmetatable(L, 1) != 0;
        if (proxy) {
            lua_pushvalue(L, -1);
            lua_rawget(L, lua_upvalueindex(kProxies));
            proxy = lua_toboolean(L, -1) != 0;
            lua_pop(L, 1);
        }
        if (!proxy)
            return luaL_argerror(L, 1, "boolean or proxy expected");
    }
    // Both branches leave the real metatable on top; this pops it and sets it on the userdata at
    // index 2.
    lua_setmetatable(L, 2);
    return 1;
}

} // namespace

void InstallGuardedNewproxy(lua_State* L, const bool* finalizersEnabled)
{
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    const int proxies = lua_gettop(L);

    LoadResult events = LoadBuffer(L, kEventsSource, "=newproxy");
    events.chunk.Function().Push(L);
    lua_pushvalue(L, proxies);
    lua_pushcclosure(L, Visible, 1);
    lua_pushcfunction(L, Address);
    for (const char* name : {"rawget", "rawequal", "type", "error"})
        lua_getfield(L, LUA_GLOBALSINDEX, name);
    // The six values pushed above become the chunk's locals in order, and its one result is the
    // events table.
    lua_call(L, 6, 1);

    // Only a pointer is stored, so the finalizer reads the flag's current value at each
    // collection.
    lua_pushlightuserdata(L, const_cast<bool*>(finalizersEnabled));
    lua_pushliteral(L, "__metatable");
    lua_pushliteral(L, "__gc");
    lua_pushcclosure(L, GuardedFinalizer, 3);
    // Upvalues in the order kProxies, kEvents, kFinalizer: the proxies table, the events table and
    // the finalizer closure, still on the stack in push order.
    lua_pushcclosure(L, NewProxy, 3);
    lua_setfield(L, LUA_GLOBALSINDEX, "newproxy");
}

} // namespace Vessin::Lua
