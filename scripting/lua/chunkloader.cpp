#include "scripting/lua/chunkloader.h"

#include "engine/files/datafile.h"
#include "engine/files/filepath.h"
#include "engine/files/regularfile.h"
#include "scripting/lua/callable.h"
#include "scripting/lua/metamethods.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <stdexcept>
#include <string>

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

bool Precompiled(std::string_view contents)
{
    return !contents.empty() && contents[0] == LUA_SIGNATURE[0];
}

std::string PrecompiledMessage(const std::string& name)
{
    return name + ": a precompiled chunk; scripts are loaded as text only";
}

// Text only: the VM runs precompiled chunks unchecked, so a damaged one could crash the engine.
LoadResult Compile(lua_State* L, const std::string& path, const std::string& contents)
{
    if (Precompiled(contents))
        return LoadResult{CallStatus::Syntax, ProtectedFunction(), PrecompiledMessage(path)};
    const std::string chunkName = "@" + path;
    return Finish(L, luaL_loadbufferx(L, contents.data(), contents.size(), chunkName.c_str(), "t"));
}

LoadResult CannotOpen(const std::string& path, const std::string& error)
{
    return LoadResult{CallStatus::File, ProtectedFunction(), "cannot open " + path + ": " + error};
}

// Read as a data file, through the game folder's gate: a path that leads out, a folder, a pipe
// or a device fails at once instead of blocking.
bool ReadScript(const std::string& path, std::string& contents, LoadResult& failure)
{
    std::string error;
    if (ReadDataFile(NativePath(path), contents, error))
        return true;
    failure = CannotOpen(path, error);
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

namespace {

// The stack slot that holds the piece the compiler reads, so that the collector leaves it be.
constexpr int kPieceSlot = 5;

struct Pieces {
    bool started = false;
    bool precompiled = false;
};

// The compiler's reader over a script's reader function (argument 1): it reads each piece where
// the function left it and lets it go for the next, so the pieces are never joined, and what the
// compiler keeps of them is Lua's memory, within the script memory limit. A precompiled chunk
// ends the reading at its first byte.
const char* ReadPiece(lua_State* L, void* data, std::size_t* size)
{
    auto& pieces = *static_cast<Pieces*>(data);
    *size = 0;
    luaL_checkstack(L, 2, "too many nested functions");
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return nullptr;
    }
    if (!lua_isstring(L, -1))
        luaL_error(L, "reader function must return a string");
    lua_replace(L, kPieceSlot);
    const char* piece = lua_tolstring(L, kPieceSlot, size);
    if (!pieces.started && *size > 0) {
        pieces.started = true;
        pieces.precompiled = Precompiled(std::string_view(piece, *size));
        if (pieces.precompiled)
            *size = 0;
    }
    return *size > 0 ? piece : nullptr;
}

// load(chunk [, chunkname [, mode [, env]]]) and loadstring(text [, chunkname]), text only; the
// mode is always "t". Upvalue 1: the function's name, for the message when no chunk name is given.
int LoadChunk(lua_State* L)
{
    const int results = Guarded(L, [&] {
        lua_settop(L, kPieceSlot);
        int status = 0;
        bool precompiled = false;
        if (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER) {
            std::size_t length = 0;
            const char* text = lua_tolstring(L, 1, &length);
            precompiled = Precompiled(std::string_view(text, length));
            if (!precompiled)
                status = luaL_loadbufferx(L, text, length, luaL_optstring(L, 2, text), "t");
        } else {
            luaL_checktype(L, 1, LUA_TFUNCTION);
            Pieces pieces;
            status = lua_loadx(L, ReadPiece, &pieces, luaL_optstring(L, 2, "=(load)"), "t");
            precompiled = pieces.precompiled;
        }
        if (precompiled) {
            lua_pushnil(L);
            const std::string message = PrecompiledMessage(
                lua_tostring(L, lua_isstring(L, 2) ? 2 : lua_upvalueindex(1)));
            lua_pushlstring(L, message.data(), message.size());
            return 2;
        }
        if (status != 0) {
            lua_pushnil(L);
            lua_insert(L, -2);
            return 2;
        }
        if (lua_istable(L, 4)) {
            lua_pushvalue(L, 4);
            lua_setfenv(L, -2);
        }
        return 1;
    });
    return results < 0 ? RaiseError(L, results) : results;
}

// dofile(path): runs the file as loadfile loads it; its errors pass on to the caller.
int DoFile(lua_State* L)
{
    const char* path = luaL_checkstring(L, 1);
    lua_settop(L, 1);
    const int loaded = Guarded(L, [&] {
        const LoadResult load = LoadFile(L, path);
        if (!load.Valid()) {
            lua_pushlstring(L, load.message.data(), load.message.size());
            return kRaiseError;
        }
        load.chunk.Function().Push(L);
        return 1;
    });
    if (loaded < 0)
        return RaiseError(L, loaded);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// The longest path the system opens.
constexpr std::size_t kLongestPath = PATH_MAX - 1;

// The length of the text with every mark (when there is one) replaced by a text of the length.
std::size_t ReplacedLength(std::string_view text, std::string_view mark, std::size_t length)
{
    std::size_t marks = 0;
    for (std::size_t at = mark.empty() ? std::string_view::npos : text.find(mark);
         at != std::string_view::npos; at = text.find(mark, at + mark.size()))
        ++marks;
    return text.size() - marks * mark.size() + marks * length;
}

std::string Replaced(std::string_view text, std::string_view mark, std::string_view replacement)
{
    std::string result;
    result.reserve(ReplacedLength(text, mark, replacement.size()));
    std::size_t from = 0;
    for (std::size_t at = mark.empty() ? std::string_view::npos : text.find(mark);
         at != std::string_view::npos; at = text.find(mark, from)) {
        result.append(text.substr(from, at - from)).append(replacement);
        from = at + mark.size();
    }
    return result.append(text.substr(from));
}

std::length_error TooLong(const std::string& what, std::size_t length)
{
    return std::length_error(what + " of at most " + std::to_string(kLongestPath) +
                             " bytes expected, got one of " + std::to_string(length) + " bytes");
}

// The search of require and package.searchpath: the name, each separator in it replaced (say, "."
// by "/"), in place of each "?" of each template (separated by ";") in turn, up to the first that
// names a regular file of the game folder, opened through its gate: never a pipe, nothing outside.
// Returns that path, or an empty one, and pushes the lines for the candidates passed by: "no file
// '<path>'" for a missing one, "<path>: <why>" for any other ("outside the game folder", "is not a
// regular file"), built in Lua's memory. A name or candidate longer than a path can be, which
// would only be copied over and over, is refused with std::length_error.
std::string SearchPath(lua_State* L, std::string_view name, std::string_view templates,
                       std::string_view separator, std::string_view replacement)
{
    const std::size_t nameLength = ReplacedLength(name, separator, replacement.size());
    if (nameLength > kLongestPath)
        throw TooLong("module name", nameLength);
    const std::string searched = Replaced(name, separator, replacement);
    luaL_Buffer passedBy;
    luaL_buffinit(L, &passedBy);
    for (std::size_t start = 0; start <= templates.size();) {
        const std::size_t end = std::min(templates.find(LUA_PATHSEP[0], start), templates.size());
        const std::string_view pattern = templates.substr(start, end - start);
        start = end + 1;
        if (pattern.empty())
            continue;
        const std::size_t length = ReplacedLength(pattern, LUA_PATH_MARK, searched.size());
        if (length > kLongestPath)
            throw TooLong("path", length);
        const std::string path = Replaced(pattern, LUA_PATH_MARK, searched);
        RegularFile file;
        std::string error;
        const RegularFile::Result opened = file.Open(NativePath(path), O_RDONLY, error);
        if (opened == RegularFile::Result::Opened) {
            luaL_pushresult(&passedBy);
            return path;
        }
        const bool missing = opened == RegularFile::Result::Failed &&
                             (file.SystemError() == ENOENT || file.SystemError() == ENOTDIR);
        const std::string line =
            missing ? "\n\tno file '" + path + "'" : "\n\t" + path + ": " + error;
        luaL_addlstring(&passedBy, line.data(), line.size());
    }
    luaL_pushresult(&passedBy);
    return std::string();
}

// The string at the stack index, or the given one when there is nothing there; raises the
// library's bad-argument error for anything else.
std::string_view StringAt(lua_State* L, int index, const char* absent = nullptr)
{
    std::size_t length = 0;
    const char* text = absent ? luaL_optlstring(L, index, absent, &length)
                              : luaL_checklstring(L, index, &length);
    return std::string_view(text, length);
}

// package.loaders' searcher of Lua files along package.path, the module's dots read as folder
// separators. Upvalue 1: the package table.
int SearchLuaFile(lua_State* L)
{
    const std::string_view name = StringAt(L, 1);
    lua_settop(L, 1);
    lua_getfield(L, lua_upvalueindex(1), "path");
    if (!lua_isstring(L, 2))
        return luaL_error(L, "'package.path' must be a string");
    const std::string_view templates = StringAt(L, 2);
    const int results = Guarded(L, [&] {
        const std::string path = SearchPath(L, name, templates, ".", LUA_DIRSEP);
        if (path.empty())
            return 1;
        lua_pop(L, 1);
        const LoadResult load = LoadFile(L, path);
        if (!load.Valid()) {
            const std::string message = "error loading module '" + std::string(name) +
                                        "' from file '" + path + "':\n\t" + load.message;
            lua_pushlstring(L, message.data(), message.size());
            return kRaiseWithWhere;
        }
        load.chunk.Function().Push(L);
        return 1;
    });
    return results < 0 ? RaiseError(L, results) : results;
}

// package.searchpath(name, path [, separator [, replacement]]): the path of the file require
// would load, or nil and the lines for the paths passed by.
int SearchPathFunction(lua_State* L)
{
    const std::string_view name = StringAt(L, 1);
    const std::string_view templates = StringAt(L, 2);
    const std::string_view separator = StringAt(L, 3, ".");
    const std::string_view replacement = StringAt(L, 4, LUA_DIRSEP);
    const int results = Guarded(L, [&] {
        const std::string path = SearchPath(L, name, templates, separator, replacement);
        if (path.empty()) {
            lua_pushnil(L);
            lua_insert(L, -2);
            return 2;
        }
        lua_pushlstring(L, path.data(), path.size());
        return 1;
    });
    return results < 0 ? RaiseError(L, results) : results;
}

void SetGlobalFunction(lua_State* L, const char* name, lua_CFunction function)
{
    lua_pushcfunction(L, function);
    lua_setfield(L, LUA_GLOBALSINDEX, name);
}

} // namespace

void InstallTextOnlyLoaders(lua_State* L)
{
    for (const char* name : {"load", "loadstring"}) {
        lua_pushstring(L, name);
        lua_pushcclosure(L, LoadChunk, 1);
        lua_setfield(L, LUA_GLOBALSINDEX, name);
    }
    SetGlobalFunction(L, "loadfile", LoadFileFunction);
    SetGlobalFunction(L, "dofile", DoFile);
}

void InstallLuaFileSearcher(lua_State* L)
{
    lua_getfield(L, LUA_GLOBALSINDEX, LUA_LOADLIBNAME);
    // It would load native code from any path.
    lua_pushnil(L);
    lua_setfield(L, -2, "loadlib");
    lua_pushcfunction(L, SearchPathFunction);
    lua_setfield(L, -2, "searchpath");
    lua_getfield(L, -1, "loaders");
    // 1 is the preload searcher; 2 the Lua files; 3 and 4 the C modules.
    lua_pushvalue(L, -2);
    lua_pushcclosure(L, SearchLuaFile, 1);
    lua_rawseti(L, -2, 2);
    for (int searcher = static_cast<int>(lua_objlen(L, -1)); searcher > 2; --searcher) {
        lua_pushnil(L);
        lua_rawseti(L, -2, searcher);
    }
    lua_pop(L, 2);
}

LoadResult LoadBuffer(lua_State* L, std::string_view code, const std::string& chunkName)
{
    return Finish(L, luaL_loadbufferx(L, code.data(), code.size(), chunkName.c_str(), "t"));
}

} // namespace Vessin::Lua
