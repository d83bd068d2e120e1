#pragma once
#include "scripting/lua/luaenvironment.h"
#include "scripting/lua/protectedfunction.h"

#include <lua.hpp>

#include <string>
#include <string_view>

namespace Vessin::Lua {

// A compiled chunk, or why it could not be compiled.
struct LoadResult {
    CallStatus status = CallStatus::Ok;
    ProtectedFunction chunk; // unbound when the load failed
    std::string message;

    bool Valid() const { return status == CallStatus::Ok; }
};

// Compiles a script file of the game folder, read through its gate, as text only: a precompiled
// chunk fails with status "syntax". A path that leads out of the folder, is missing or is not a
// regular file ends with status "file" and "cannot open <path>: <why>" ("outside the game
// folder", "is not a regular file", the system's reason).
LoadResult LoadFile(lua_State* L, const std::string& path);

// A lua_CFunction: loadfile(path) through LoadFile, so never blocking on a pipe or a device.
// Returns the chunk, or nil and the message.
int LoadFileFunction(lua_State* L);

// Makes the base library's loaders text only, as script files are: "load", "loadstring",
// "loadfile" and "dofile" refuse a precompiled chunk with "<name>: a precompiled chunk; scripts
// are loaded as text only", and the files they read must be regular files inside the game folder.
// dofile needs a path (it never reads the standard input). load compiles a reader function's
// pieces as they come, never joining them. The base library must be open.
void InstallTextOnlyLoaders(lua_State* L);

// Leaves require to Lua files read as LoadFile reads them: package.loadlib and the searchers of C
// modules go, and the searcher of Lua files along package.path loads the first regular file of the
// game folder, text only, passing by the others (missing, outside the folder, a pipe) with their
// reasons in the not-found message. package.searchpath answers with the same search. A module
// name or a path longer than a path can be is refused with an error. The package library must be
// open.
void InstallLuaFileSearcher(lua_State* L);

// A file run in an environment of its own.
struct FileRun {
    LoadResult load; // when it failed, nothing ran and no environment was made
    LuaEnvironment environment;
    CallResult run;
};

// Compiles the file as LoadFile does and runs it in a new environment. A file whose text has not
// changed since an earlier run is not compiled again: every run of one file then shares its
// function prototypes, which the JIT compiler traces once for all of them.
FileRun RunFileInNewEnvironment(lua_State* L, const std::string& path);

// Compiles Lua source text; chunkName names it in messages and tracebacks.
LoadResult LoadBuffer(lua_State* L, std::string_view code, const std::string& chunkName);

} // namespace Vessin::Lua
