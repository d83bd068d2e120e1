#include "scripting/bindings/graphicsbindings.h"

namespace Vessin {

void RegisterLuaCameraComponent(Lua::LuaState&) {}

void RegisterLuaSpriteComponent(Lua::LuaState&) {}

void RegisterLuaGraphics(Lua::LuaState&) {}

void RegisterLuaCameraSystem(Lua::LuaState&) {}

} // namespace Vessin
