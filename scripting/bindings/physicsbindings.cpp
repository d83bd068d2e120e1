#include "scripting/bindings/physicsbindings.h"

namespace Vessin {

void RegisterLuaPhysics(Lua::LuaState&) {}

Lua::TypeRecord* ManifoldLuaType(lua_State*)
{
    return nullptr;
}

} // namespace Vessin
