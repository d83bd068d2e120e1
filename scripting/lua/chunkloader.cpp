#include "scripting/lua/chunkloader.h"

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
    return Finish(L, luaL_loadfilex(L, path.c_str(), "bt"));
}

LoadResult LoadBuffer(lua_State* L, std::string_view code, const std::string& chunkName)
{
    return Finish(L, luaL_loadbufferx(L, code.data(), code.size(), chunkName.c_str(), "t"));
}

} // namespace Vessin::Lua
