#pragma once

// The vector and quaternion types for scripts.

namespace Vessin {

namespace Lua {
class LuaState;
}

// The functions "IsInRange", "Equal" and "Lerp" and the usertypes "Vector2" and "Vector2D".
void RegisterLuaVectors(Lua::LuaState& lua);
// The usertype "Vector3".
void RegisterLuaVector3(Lua::LuaState& lua);
// The usertype "Vector4".
void RegisterLuaVector4(Lua::LuaState& lua);
// The usertype "Quaternion".
void RegisterLuaQuaternion(Lua::LuaState& lua);

} // namespace Vessin
