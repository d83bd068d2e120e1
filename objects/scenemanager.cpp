#include "objects/scenemanager.h"

#include "editor/editorsystem.h"
#include "engine/engine.h"
#include "objects/factory.h"
#include "objects/scene.h"

namespace Vessin {

SceneManager::SceneManager(Engine* engine) : mEngine(engine)
{
    mScenes.push_back(std::make_unique<Scene>("EDITOR_SCENE"));
    mCurrentScene = mScenes.back().get();
}

SceneManager::~SceneManager() = default;

void SceneManager::ChangeScene(const std::string& path)
{
    if (mEngine && mEngine->mFactory)
        mEngine->mFactory->ChangeScene(path);
}

void SceneManager::PauseScene()
{
    if (mEngine && mEngine->mEditorSystem)
        mEngine->mEditorSystem->paused = true;
}

void SceneManager::UnpauseScene()
{
    if (mEngine && mEngine->mEditorSystem)
        mEngine->mEditorSystem->paused = false;
}

} // namespace Vessin
