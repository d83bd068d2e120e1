#include "scripting/lua/chunkloader.h"

#include "engine/files/datafile.h"
#include "engine/files/filepath.h"
#include "scripting/lua/callable.h"
#include "scripting/lua/metamethods.h"

namespace Vessin::Lua {

namespace {

LoadResult Finish(lua_State* L, int status)
{
    LoadResult result;
    result.status = static_cast<CallStatus>(status);
    if (status == 0) {
        result.chunk = ProtectedFunction(LuaRef::Pop(L));
    } else {
        result.message = StackMessage(L);
        lua_pop(L, 1);
    }
    return result;
}

// Its address keys the table of compiled files in the registry: path -> {text, chunk, busy}.
const char gCompiledFilesKey = 0;

// Text only: the VM runs precompiled chunks unchecked, so a damaged one could crash the engine.
LoadResult Compile(lua_State* L, const std::string& path, const std::string& contents)
{
    if (!contents.empty() && contents[0] == LUA_SIGNATURE[0]) {
        return LoadResult{CallStatus::Syntax, ProtectedFunction(),
                          path + ": a precompiled chunk; scripts are loaded as text only"};
    }
    const std::string chunkName = "@" + path;
    return Finish(L, luaL_loadbufferx(L, contents.data(), contents.size(), chunkName.c_str(), "t"));
}

// Read as a data file, so a folder, a pipe or a device fails at once instead of blocking.
bool ReadScript(const std::string& path, std::string& contents, LoadResult& failure)
{
    std::string error;
    if (ReadDataFile(NativePath(path), contents, error))
        return true;
    failure.status = CallStatus::File;
    failure.message = "cannot open " + path + ": " + error;
    return false;
}

// Pushes the entry of the path in the table of compiled files, creating both when missing.
void PushCompiledEntry(lua_State* L, const std::string& path)
{
    PushKeyed(L, gCompiledFilesKey);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        SetKeyed(L, gCompiledFilesKey);
    }
    lua_getfield(L, -1, path.c_str());
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_createtable(L, 3, 0);
        lua_pushvalue(L, -1);
        lua_setfield(L, -3, path.c_str());
    }
    lua_remove(L, -2);
}

// The chunk compiled from exactly this text, unless it is running now: a chunk's environment
// belongs to it, so a file that loads itself while it runs gets a chunk of its own.
LoadResult ReuseOrCompile(lua_State* L, const std::string& path, const std::string& contents,
                          int entry)
{
    lua_rawgeti(L, entry, 1);
    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    const bool same = text && std::string_view(text, length) == contents;
    lua_pop(L, 1);
    lua_rawgeti(L, entry, 3);
    const bool busy = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    if (same && !busy) {
        lua_rawgeti(L, entry, 2);
        return Finish(L, 0);
    }
    LoadResult load = Compile(L, path, contents);
    if (load.Valid() && !busy) {
        lua_pushlstring(L, contents.data(), contents.size());
        lua_rawseti(L, entry, 1);
        load.chunk.Function().Push(L);
        lua_rawseti(L, entry, 2);
    }
    return load;
}

} // namespace

LoadResult LoadFile(lua_State* L, const std::string& path)
{
    std::string contents;
    LoadResult failure;
    if (!ReadScript(path, contents, failure))
        return failure;
    return Compile(L, path, contents);
}

FileRun RunFileInNewEnvironment(lua_State* L, const std::string& path)
{
    FileRun result;
    std::string contents;
    if (!ReadScript(path, contents, result.load))
        return result;
    // Everything around the run needs memory, so it runs in protected mode too.
    bool stored = false;
    const CallResult prepared = RunProtected(L, 0, 0, [&](lua_State* S) {
        PushCompiledEntry(S, path);
        const int entry = lua_gettop(S);
        result.load = ReuseOrCompile(S, path, contents, entry);
        if (!result.load.Valid())
            return 0;
        result.environment = LuaEnvironment::Create(S);
        if (!result.environment.IsBound()) {
            result.load = LoadResult{CallStatus::Memory, ProtectedFunction(), "not enough memory"};
            return 0;
        }
        result.load.chunk.SetEnvironment(result.environment);
        // Marked busy only when it is the stored chunk; a private one is never reused.
        lua_rawgeti(S, entry, 2);
        result.load.chunk.Function().Push(S);
        stored = lua_rawequal(S, -1, -2) != 0;
        lua_pop(S, 2);
        if (stored) {
            lua_pushboolean(S, 1);
            lua_rawseti(S, entry, 3);
        }
        return 0;
    });
    if (!prepared.Valid()) {
        result.load = LoadResult{prepared.status, ProtectedFunction(), prepared.message};
        result.environment = LuaEnvironment();
        return result;
    }
    if (!result.load.Valid())
        return result;
    result.run = result.load.chunk.Call();
    if (stored) {
        // The stored chunk must not keep the last environment alive.
        RunProtected(L, 0, 0, [&](lua_State* S) {
            PushCompiledEntry(S, path);
            lua_pushnil(S);
            lua_rawseti(S, -2, 3);
            result.load.chunk.Function().Push(S);
            lua_pushvalue(S, LUA_GLOBALSINDEX);
            lua_setfenv(S, -2);
            return 0;
        });
    }
    return result;
}

int LoadFileFunction(lua_State* L)
{
    const char* path = luaL_checkstring(L, 1);
    const int results = Guarded(L, [&] {
        const LoadResult load = LoadFile(L, path);
        if (load.Valid()) {
            load.chunk.Function().Push(L);
            return 1;
        }
        lua_pushnil(L);
        lua_pushlstring(L, load.message.data(), load.message.size());
        return 2;
    });
    return results < 0 ? RaiseError(L, results) : results;
}

LoadResult LoadBuffer(lua_State* L, std::string_view code, const std::string& chunkName)
{
    return Finish(L, luaL_loadbufferx(L, code.data(), code.size(), chunkName.c_str(), "t"));
}

} // namespace Vessin::Lua
