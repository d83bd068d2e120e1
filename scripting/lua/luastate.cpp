#include "scripting/lua/luastate.h"

#include "scripting/lua/chunkloader.h"
#include "scripting/lua/coroutines.h"
#include "scripting/lua/gamefolderio.h"
#include "scripting/lua/guardedproxy.h"
#include "scripting/lua/metamethods.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <iostream>
#include <string>
#include <utility>

namespace Vessin::Lua {

namespace {

// Reached only by an error outside any protected call, which the engine never makes. Returning
// would let LuaJIT end the process, so it unwinds to the engine's runner instead.
int Panic(lua_State* L)
{
    const char* message =
        lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "error object is not a string";
    std::cerr << "[Lua] PANIC: unprotected error in call to Lua API (" << message << ")"
              << std::endl;
    throw LuaPanic{message};
}

// The base functions of EngineLibrary, by their global names.
constexpr const char* kEngineFunctions[] = {
    "xpcall", "pcall",    "error",   "tostring",     "tonumber",     "type",
    "select", "next",     "unpack",  "setmetatable", "getmetatable", "rawget",
    "rawset", "rawequal", "setfenv", "getfenv",
};

// tostring of a value without a __tostring metamethod, or false and the metamethod. Upvalue 1:
// the library's tostring.
int PlainToString(lua_State* L)
{
    luaL_checkany(L, 1);
    lua_settop(L, 1);
    if (luaL_getmetafield(L, 1, "__tostring")) {
        lua_pushboolean(L, 0);
        lua_insert(L, -2);
        return 2;
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 1, 1);
    return 1;
}

// tostring as scripts know it, except that __tostring is called as a call of its own, not handed
// over as a tail call: a __tostring that returns tostring of its own value then grows the stack
// until it overflows, instead of looping for ever. Being Lua, it lets a __tostring yield, and
// nesting goes as deep as the stack.
constexpr const char* kToStringSource = R"(
local tostring = ...
return function(...)
    local text, metamethod = tostring(...)
    if metamethod then return (metamethod((...))) end
    return text
end)";

void OpenLibrary(lua_State* L, lua_CFunction open, const char* name)
{
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

// Removes a function of a library table that scripts must not have.
void RemoveField(lua_State* L, const char* library, const char* name)
{
    lua_getfield(L, LUA_GLOBALSINDEX, library);
    lua_pushnil(L);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

// Its address keys the FFI's module table in the registry.
const char gHiddenFfiKey = 0;

// What package.loaded and package.preload may hold once the libraries are open: the libraries
// the engine opens, and table helpers that touch nothing but tables. Everything else LuaJIT puts
// there reaches native code or raw pointers (the FFI, "string.buffer", "thread.exdata", the
// compiler's modules) and is dropped.
constexpr const char* kLoadedModules[] = {"_G",           LUA_COLIBNAME,   LUA_STRLIBNAME,
                                          LUA_IOLIBNAME,  LUA_LOADLIBNAME, LUA_MATHLIBNAME,
                                          LUA_TABLIBNAME};
constexpr const char* kPreloadedModules[] = {"table.new",     "table.clear", "table.clone",
                                             "table.isarray", "table.nkeys", "table.isempty"};

// Removes from the registry's table every key not named in the list.
template <std::size_t N>
void KeepOnly(lua_State* L, const char* table, const char* const (&names)[N])
{
    lua_getfield(L, LUA_REGISTRYINDEX, table);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        lua_pop(L, 1);
        const char* key = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
        if (!key || std::none_of(std::begin(names), std::end(names),
                                 [&](const char* name) { return std::strcmp(name, key) == 0; })) {
            lua_pushvalue(L, -1);
            lua_pushnil(L);
            lua_rawset(L, -4);
        }
    }
    lua_pop(L, 1);
}

void HideNativeModules(lua_State* L)
{
    KeepOnly(L, "_LOADED", kLoadedModules);
    KeepOnly(L, "_PRELOAD", kPreloadedModules);
}

} // namespace

LuaState::LuaState() : mState(luaL_newstate())
{
    if (!mState) {
        std::cerr << "[Lua] Unable to create the Lua state (out of memory)" << std::endl;
        std::abort();
    }
    lua_atpanic(mState, Panic);
    mBudget.allocate = lua_getallocf(mState, &mBudget.data);
    mBudget.used = static_cast<std::size_t>(lua_gc(mState, LUA_GCCOUNT, 0)) * 1024 +
                   static_cast<std::size_t>(lua_gc(mState, LUA_GCCOUNTB, 0));
    ScriptBudget::Process().AddLuaBytes(mBudget.used);
    lua_setallocf(mState, &LuaState::AllocateWithin, &mBudget);
    // LuaJIT loads its FFI on demand, and registers it as a module, for a chunk that holds a
    // 64-bit or complex number literal (1LL, 2i). Loaded once here and dropped from the modules,
    // it is never loaded again and no script can find it. Its table stays in the registry under a
    // key no script can name: the FFI's state refers to tables that only it keeps alive.
    luaL_findtable(mState, LUA_REGISTRYINDEX, "_LOADED", 16);
    lua_pop(mState, 1);
    lua_pushcfunction(mState, luaopen_ffi);
    lua_pushstring(mState, LUA_FFILIBNAME);
    lua_call(mState, 1, 1);
    SetKeyed(mState, gHiddenFfiKey);
    HideNativeModules(mState);
    PrepareProtectedCalls(mState);
    mTypes = std::make_unique<TypeRegistry>(mState);
}

LuaState::~LuaState()
{
    mEngineLibrary.Reset();
    // The finalizers of Lua-owned objects run inside lua_close and still need the type records.
    lua_close(mState);
    // What the state's first count left out or took twice.
    ScriptBudget::Process().RemoveLuaBytes(mBudget.used);
    mTypes.reset();
}

void* LuaState::AllocateWithin(void* budget, void* block, std::size_t oldSize, std::size_t newSize)
{
    auto& memory = *static_cast<MemoryBudget*>(budget);
    ScriptBudget& process = ScriptBudget::Process();
    if (newSize > oldSize &&
        (newSize - oldSize > memory.limit - std::min(memory.used, memory.limit) ||
         !process.Fits(newSize - oldSize)))
        return nullptr;
    void* result = memory.allocate(memory.data, block, oldSize, newSize);
    if (result || newSize == 0) {
        memory.used = memory.used - oldSize + newSize;
        process.RemoveLuaBytes(oldSize);
        process.AddLuaBytes(newSize);
    }
    return result;
}

void LuaState::EnableHiddenCompiler()
{
    OpenLibrary(mState, luaopen_jit, LUA_JITLIBNAME);
    // Every script file compiles to prototypes of its own, so a scene of many scripted objects
    // has many hot functions; at the default limits the compiler would keep flushing its traces.
    lua_getfield(mState, LUA_GLOBALSINDEX, LUA_JITLIBNAME);
    lua_getfield(mState, -1, "opt");
    lua_getfield(mState, -1, "start");
    lua_pushstring(mState, "maxtrace=16000");
    lua_pushstring(mState, "maxmcode=16384");
    lua_call(mState, 2, 0);
    lua_pop(mState, 2);
    lua_pushnil(mState);
    lua_setfield(mState, LUA_GLOBALSINDEX, LUA_JITLIBNAME);
    HideNativeModules(mState);
}

LuaState& LuaState::Global()
{
    static LuaState state;
    return state;
}

void LuaState::OpenLibraries(std::initializer_list<LuaLibrary> libraries)
{
    bool baseOpened = false;
    for (LuaLibrary library : libraries) {
        switch (library) {
        case LuaLibrary::Base:
        case LuaLibrary::Coroutine:
            // Both name the one base library; opening it again would only redo its work.
            if (!std::exchange(baseOpened, true))
                OpenBaseLibrary();
            break;
        case LuaLibrary::String:
            OpenLibrary(mState, luaopen_string, LUA_STRLIBNAME);
            break;
        case LuaLibrary::Io:
            OpenLibrary(mState, luaopen_io, LUA_IOLIBNAME);
            RemoveField(mState, LUA_IOLIBNAME, "popen");
            InstallGameFolderIo(mState);
            break;
        case LuaLibrary::Package:
            OpenLibrary(mState, luaopen_package, LUA_LOADLIBNAME);
            InstallLuaFileSearcher(mState);
            break;
        case LuaLibrary::Math:
            OpenLibrary(mState, luaopen_math, LUA_MATHLIBNAME);
            break;
        case LuaLibrary::Table:
            OpenLibrary(mState, luaopen_table, LUA_TABLIBNAME);
            break;
        }
    }
    HideNativeModules(mState);
}

void LuaState::OpenBaseLibrary()
{
    OpenLibrary(mState, luaopen_base, "");
    luaL_loadbuffer(mState, kToStringSource, std::char_traits<char>::length(kToStringSource),
                    "=tostring");
    lua_getfield(mState, LUA_GLOBALSINDEX, "tostring");
    lua_pushcclosure(mState, PlainToString, 1);
    lua_call(mState, 1, 1);
    lua_setfield(mState, LUA_GLOBALSINDEX, "tostring");
    InstallTextOnlyLoaders(mState);
    InstallBoundedCoroutines(mState);
    // Taken before any script can change the globals.
    LuaTable library = LuaTable::Create(mState);
    for (const char* name : kEngineFunctions)
        library.Set(name, Get(name));
    library.Set("traceback", &DefaultErrorHandler);
    // The engine's own scripts load files as every script file is loaded.
    library.Set("loadfile", &LoadFileFunction);
    mEngineLibrary = std::move(library);
    InstallGuardedNewproxy(mState, &mScriptFinalizers);
}

void LuaState::NewEnum(const char* name,
                       std::initializer_list<std::pair<const char*, lua_Number>> values)
{
    lua_State* L = mState;
    lua_pushstring(L, name);
    lua_newtable(L);
    lua_createtable(L, 0, 2);
    lua_pushstring(L, "__index");
    lua_createtable(L, 0, static_cast<int>(values.size()));
    for (const auto& [key, value] : values) {
        lua_pushstring(L, key);
        lua_pushnumber(L, value);
        lua_rawset(L, -3);
    }
    lua_rawset(L, -3);
    lua_pushstring(L, "__newindex");
    lua_pushcfunction(L, EnumNewIndex);
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

LuaTable LuaState::NewTable(const char* name)
{
    lua_pushstring(mState, name);
    lua_newtable(mState);
    LuaTable table(LuaRef::FromStack(mState, -1));
    lua_rawset(mState, LUA_GLOBALSINDEX);
    return table;
}

LuaRef LuaState::Get(const char* name) const
{
    lua_pushstring(mState, name);
    lua_rawget(mState, LUA_GLOBALSINDEX);
    return LuaRef::Pop(mState);
}

LuaTable LuaState::Globals() const
{
    return LuaTable(LuaRef::FromStack(mState, LUA_GLOBALSINDEX));
}

CallResult LuaState::RunString(std::string_view code, const std::string& chunkName)
{
    LoadResult load = LoadBuffer(mState, code, chunkName);
    if (!load.Valid()) {
        return CallResult{load.status, load.message};
    }
    return load.chunk.Call();
}

} // namespace Vessin::Lua
