/*
 * Starts the manager on one owned editor scene and passes scene changes to the factory and pausing
 * to the engine.
 */
#include "objects/scenemanager.h"

#include "engine/engine.h"
#include "objects/factory.h"
#include "objects/scene.h"

namespace Vessin {

SceneManager::SceneManager()
{
    // mScenes owns the scene; mCurrentScene only borrows it.
    mScenes.push_back(std::make_unique<Scene>("EDITOR_SCENE"));
    mCurrentScene = mScenes.back().get();
}

SceneManager::~SceneManager() = default;

void SceneManager::ChangeScene(const std::string& path)
{
    TheEngine().mFactory->ChangeScene(path);
}

void SceneManager::PauseScene()
{
    TheEngine().SetPaused(true);
}

void SceneManager::UnpauseScene()
{
    TheEngine().SetPaused(false);
}

} // namespace Vessin
