#pragma once

// Cameras, sprites and the graphics system for scripts.

namespace Vessin {

namespace Lua {
class LuaState;
}

// The usertype "CameraComponent".
void RegisterLuaCameraComponent(Lua::LuaState& lua);
// The usertype "SpriteComponent".
void RegisterLuaSpriteComponent(Lua::LuaState& lua);
// The usertypes "PostProcessConvolution" and "Graphics" and the global "Graphics".
void RegisterLuaGraphics(Lua::LuaState& lua);
// The usertype "CameraSystem" and the global "Camera".
void RegisterLuaCameraSystem(Lua::LuaState& lua);

} // namespace Vessin
