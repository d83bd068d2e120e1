#include "scripting/bindings/animationbindings.h"

namespace Vessin {

void RegisterLuaAnimData(Lua::LuaState&) {}

} // namespace Vessin
