#include "scripting/lua/expiringref.h"

#include "scripting/lua/protectedfunction.h"

namespace Vessin::Lua {

ExpiringRef::ExpiringRef(lua_State* L, TypeRecord& type, void* object)
{
    const CallResult made = RunProtected(L, 0, 1, [&](lua_State* S) {
        mHeader = PushReference(S, type, object, 0);
        mHeader->expiring = true;
        return 1;
    });
    if (made.Valid())
        mRef = LuaRef::Pop(L);
    // A userdata no reference holds may be collected at any time.
    if (!mRef.IsBound())
        mHeader = nullptr;
}

ExpiringRef::~ExpiringRef()
{
    if (mHeader)
        mHeader->object = nullptr;
}

} // namespace Vessin::Lua
