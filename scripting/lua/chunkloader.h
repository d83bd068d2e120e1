#pragma once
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

// Compiles a file, as text or precompiled chunk (mode "bt"); backslashes in the path are read as
// separators. A file that is missing or not a regular file ends with status "file".
LoadResult LoadFile(lua_State* L, const std::string& path);

// Compiles Lua source text; chunkName names it in messages and tracebacks.
LoadResult LoadBuffer(lua_State* L, std::string_view code, const std::string& chunkName);

} // namespace Vessin::Lua
