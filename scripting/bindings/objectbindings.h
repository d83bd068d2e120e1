#pragma once

// Game objects, components, transforms, the factory and the scene manager for scripts.

namespace Vessin {

namespace Lua {
class LuaState;
}

// The usertype "GameObject"; references to game objects and components follow their lifetimes.
void RegisterLuaGameObject(Lua::LuaState& lua);
// The usertype "Component", the base of every component usertype.
void RegisterLuaComponent(Lua::LuaState& lua);
// The read-only table "COMPONENT_TYPES".
void RegisterLuaComponentTypes(Lua::LuaState& lua);
// The usertype "Transform".
void RegisterLuaTransform(Lua::LuaState& lua);
// The usertype "SceneManager" and the global "SceneManager".
void RegisterLuaSceneManager(Lua::LuaState& lua);
// The usertype "Factory" and the global "Factory".
void RegisterLuaFactory(Lua::LuaState& lua);

} // namespace Vessin
