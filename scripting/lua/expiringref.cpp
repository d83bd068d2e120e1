#include "scripting/lua/expiringref.h"

namespace Vessin::Lua {

ExpiringRef::ExpiringRef(lua_State* L, TypeRecord& type, void* object)
{
    mHeader = PushReference(L, type, object, 0);
    mHeader->expiring = true;
    mRef = LuaRef::Pop(L);
}

ExpiringRef::~ExpiringRef()
{
    mHeader->object = nullptr;
}

} // namespace Vessin::Lua
