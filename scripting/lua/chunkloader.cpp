#include "scripting/lua/chunkloader.h"

#include "engine/files/datafile.h"
#include "engine/files/filepath.h"

namespace Vessin::Lua {

namespace {

LoadResult Finish(lua_State* L, int status)
{
    LoadResult result;
    result.status = static_cast<CallStatus>(status);
    if (status == 0) {
        result.chunk = ProtectedFunction(LuaRef::Pop(L));
    } else {
        std::size_t length = 0;
        const char* message = lua_tolstring(L, -1, &length);
        if (message) {
            result.message.assign(message, length);
        }
        lua_pop(L, 1);
    }
    return result;
}

} // namespace

LoadResult LoadFile(lua_State* L, const std::string& path)
{
    // Read as a data file, so a folder, a pipe or a device fails at once instead of blocking.
    std::string contents;
    std::string error;
    if (!ReadDataFile(NativePath(path), contents, error)) {
        LoadResult result;
        result.status = CallStatus::File;
        result.message = "cannot open " + path + ": " + error;
        return result;
    }
    const std::string chunkName = "@" + path;
    return Finish(L,
                  luaL_loadbufferx(L, contents.data(), contents.size(), chunkName.c_str(), "bt"));
}

LoadResult LoadBuffer(lua_State* L, std::string_view code, const std::string& chunkName)
{
    return Finish(L, luaL_loadbufferx(L, code.data(), code.size(), chunkName.c_str(), "t"));
}

} // namespace Vessin::Lua
