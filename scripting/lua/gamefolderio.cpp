#include "scripting/lua/gamefolderio.h"

#include "engine/files/gamefolderfile.h"
#include "scripting/lua/callable.h"
#include "scripting/lua/metamethods.h"

#include <cstring>
#include <string>

namespace Vessin::Lua {

namespace {

using Access = GameFolderFile::Access;

// io.open's access is read from its mode.
constexpr int kAccessOfMode = -1;

struct NamedFileFunction {
    const char* name;
    int access; // an Access, or kAccessOfMode
    bool returnsFailure; // nil and the message, rather than a bad-argument error
};

const NamedFileFunction kNamedFileFunctions[] = {
    {"open", kAccessOfMode, true},
    {"lines", static_cast<int>(Access::Read), false},
    {"input", static_cast<int>(Access::Read), false},
    {"output", static_cast<int>(Access::Write), false},
};

// As the C library reads a mode: its first letter, and a '+' anywhere after it.
Access AccessOfMode(const char* mode)
{
    if (mode[0] == 'w' || mode[0] == 'a')
        return Access::Write;
    return std::strchr(mode, '+') ? Access::Update : Access::Read;
}

// Calls the library's function (upvalue 1) with the stack as it is.
int CallLibrary(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// The library's function on the file named by argument 1, opened here first; the library opens
// it again through the descriptor, so nothing can swap the file in between.
int CallWithFileInFolder(lua_State* L, Access access, bool returnsFailure)
{
    const std::string path = lua_tostring(L, 1);
    GameFolderFile file;
    std::string error;
    const GameFolderFile::Result opened = file.Open(path, access, error);
    if (opened != GameFolderFile::Result::Opened) {
        const std::string message = path + ": " + error;
        if (!returnsFailure) {
            lua_pushlstring(L, message.data(), message.size());
            return ArgumentError(1);
        }
        lua_pushnil(L);
        lua_pushlstring(L, message.data(), message.size());
        if (opened != GameFolderFile::Result::Failed)
            return 2;
        lua_pushinteger(L, file.SystemError());
        return 3;
    }
    const std::string alias = file.DescriptorPath();
    lua_pushlstring(L, alias.data(), alias.size());
    lua_replace(L, 1);
    const int results = CallLibrary(L);
    // A failure names the path the script gave.
    if (results >= 2 && lua_isnil(L, 1) && lua_type(L, 2) == LUA_TSTRING) {
        const std::string message = lua_tostring(L, 2);
        if (message.rfind(alias, 0) == 0) {
            const std::string named = path + message.substr(alias.size());
            lua_pushlstring(L, named.data(), named.size());
            lua_replace(L, 2);
        }
    }
    return results;
}

// Upvalues: the library's function, its NamedFileFunction's index.
int NamedFile(lua_State* L)
{
    if (!lua_isstring(L, 1))
        return CallLibrary(L);
    const NamedFileFunction& function = kNamedFileFunctions[lua_tointeger(L, lua_upvalueindex(2))];
    const Access access = function.access == kAccessOfMode ? AccessOfMode(luaL_optstring(L, 2, "r"))
                                                           : static_cast<Access>(function.access);
    const int results =
        Guarded(L, [&] { return CallWithFileInFolder(L, access, function.returnsFailure); });
    return results < 0 ? RaiseError(L, results) : results;
}

} // namespace

void InstallGameFolderIo(lua_State* L)
{
    lua_getfield(L, LUA_GLOBALSINDEX, LUA_IOLIBNAME);
    int index = 0;
    for (const NamedFileFunction& function : kNamedFileFunctions) {
        lua_getfield(L, -1, function.name);
        lua_pushinteger(L, index++);
        lua_pushcclosure(L, NamedFile, 2);
        lua_setfield(L, -2, function.name);
    }
    lua_pop(L, 1);
}

} // namespace Vessin::Lua
