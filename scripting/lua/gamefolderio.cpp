#include "scripting/lua/gamefolderio.h"

#include "engine/files/regularfile.h"
#include "scripting/lua/callable.h"
#include "scripting/lua/metamethods.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>

namespace Vessin::Lua {

namespace {

// io.open's flags are read from its mode.
constexpr int kFlagsOfMode = -1;

struct NamedFileFunction {
    const char* name;
    int flags; // open(2)'s, or kFlagsOfMode
    bool returnsFailure; // nil and the message, rather than a bad-argument error
};

const NamedFileFunction kNamedFileFunctions[] = {
    {"open", kFlagsOfMode, true},
    {"lines", O_RDONLY, false},
    {"input", O_RDONLY, false},
    {"output", O_WRONLY | O_CREAT | O_TRUNC, false},
};

// The open flags of a C library mode that the gate opens as the library would: "r", "w" or "a",
// then "+", "b", "t" and "e" and, after "w", "x" (exclusive create), each at most once. "t" (text,
// as modes written for Windows say) and "e" (close on exec; scripts start no programs) change
// nothing here. The mode the library opens the gate's file with keeps only "+" and "b": the file
// is new by then. -1 for any other mode, which the library would read in ways of its own.
int FlagsOfMode(const std::string& mode, std::string& libraryMode)
{
    static const struct {
        char letter;
        int flags;
    } kFirst[] = {
        {'r', O_RDONLY},
        {'w', O_WRONLY | O_CREAT | O_TRUNC},
        {'a', O_WRONLY | O_CREAT | O_APPEND},
    };
    int flags = -1;
    for (const auto& first : kFirst)
        if (!mode.empty() && mode[0] == first.letter)
            flags = first.flags;
    libraryMode = mode.substr(0, 1);
    for (std::size_t i = 1; i < mode.size() && flags >= 0; ++i) {
        const char c = mode[i];
        if (mode.find(c, i + 1) != std::string::npos)
            return -1;
        if (c == '+')
            flags = (flags & ~O_ACCMODE) | O_RDWR;
        else if (c == 'x' && mode[0] == 'w')
            flags |= O_EXCL;
        else if (c != 'b' && c != 't' && c != 'e')
            return -1;
        if (c == '+' || c == 'b')
            libraryMode += c;
    }
    return flags;
}

// Calls the library's function (upvalue 1) with the stack as it is.
int CallLibrary(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// Answers a refused path as the function answers any failure.
int Refused(lua_State* L, const std::string& message, int reason, bool returnsFailure)
{
    if (!returnsFailure) {
        lua_pushlstring(L, message.data(), message.size());
        return ArgumentError(1);
    }
    lua_pushnil(L);
    lua_pushlstring(L, message.data(), message.size());
    lua_pushinteger(L, reason);
    return 3;
}

// The library's function on the file named by argument 1, opened here first through the gate;
// the library opens it again through the descriptor, so nothing can swap the file in between.
int CallWithFileInFolder(lua_State* L, int flags, bool returnsFailure)
{
    const std::string path = lua_tostring(L, 1);
    RegularFile file;
    std::string error;
    const RegularFile::Result opened = file.Open(path, flags, error);
    if (opened != RegularFile::Result::Opened)
        return Refused(L, path + ": " + error, file.SystemError(), returnsFailure);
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
    const int results = Guarded(L, [&] {
        int flags = function.flags;
        if (flags == kFlagsOfMode) {
            const std::string mode = luaL_optstring(L, 2, "r");
            std::string libraryMode;
            flags = FlagsOfMode(mode, libraryMode);
            if (flags < 0)
                return Refused(L, std::string(lua_tostring(L, 1)) + ": invalid mode '" + mode + "'",
                               EINVAL, function.returnsFailure);
            lua_settop(L, 1);
            lua_pushlstring(L, libraryMode.data(), libraryMode.size());
        }
        return CallWithFileInFolder(L, flags, function.returnsFailure);
    });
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
