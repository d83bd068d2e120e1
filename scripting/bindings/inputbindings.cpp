#include "scripting/bindings/inputbindings.h"

namespace Vessin {

void RegisterLuaInputEnums(Lua::LuaState&) {}

void RegisterLuaGamepad(Lua::LuaState&) {}

void RegisterLuaInputSystem(Lua::LuaState&) {}

} // namespace Vessin
