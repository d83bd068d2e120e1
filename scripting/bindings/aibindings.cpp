#include "scripting/bindings/aibindings.h"

namespace Vessin {

void RegisterLuaAINavigation(Lua::LuaState&) {}

} // namespace Vessin
