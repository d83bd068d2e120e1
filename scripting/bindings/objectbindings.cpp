#include "scripting/bindings/objectbindings.h"

#include "engine/engine.h"
#include "objects/scenemanager.h"
#include "scripting/lua/luastate.h"

namespace Vessin {

void RegisterLuaGameObject(Lua::LuaState&) {}

void RegisterLuaComponent(Lua::LuaState&) {}

void RegisterLuaComponentTypes(Lua::LuaState&) {}

void RegisterLuaTransform(Lua::LuaState&) {}

void RegisterLuaSceneManager(Lua::LuaState& lua)
{
    lua.NewUsertype<SceneManager>("SceneManager", "ChangeScene", &SceneManager::ChangeScene,
                                  "PauseScene", &SceneManager::PauseScene, "UnpauseScene",
                                  &SceneManager::UnpauseScene);
    lua.SetInstance("SceneManager", gEngine ? gEngine->mSceneManager : nullptr);
}

void RegisterLuaFactory(Lua::LuaState&) {}

} // namespace Vessin
