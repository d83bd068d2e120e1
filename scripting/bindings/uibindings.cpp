#include "scripting/bindings/uibindings.h"

namespace Vessin {

void RegisterLuaUIText(Lua::LuaState&) {}

} // namespace Vessin
