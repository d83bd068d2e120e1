#include "scripting/bindings/debugdrawbindings.h"

namespace Vessin {

void RegisterLuaDebugRenderer(Lua::LuaState&) {}

} // namespace Vessin
