#include "scripting/bindings/audiobindings.h"

namespace Vessin {

void RegisterLuaAudioSystem(Lua::LuaState&) {}

} // namespace Vessin
