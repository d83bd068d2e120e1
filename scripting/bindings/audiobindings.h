#pragma once

// Sound for scripts.

namespace Vessin {

namespace Lua {
class LuaState;
}

// The usertype "AudioSystem" and the global "Audio".
void RegisterLuaAudioSystem(Lua::LuaState& lua);

} // namespace Vessin
