#include "scripting/bindings/timerbindings.h"

namespace Vessin {

void RegisterLuaTimers(Lua::LuaState&) {}

} // namespace Vessin
