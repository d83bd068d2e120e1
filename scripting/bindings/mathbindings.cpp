#include "scripting/bindings/mathbindings.h"

namespace Vessin {

void RegisterLuaVectors(Lua::LuaState&) {}

void RegisterLuaVector3(Lua::LuaState&) {}

void RegisterLuaVector4(Lua::LuaState&) {}

void RegisterLuaQuaternion(Lua::LuaState&) {}

} // namespace Vessin
