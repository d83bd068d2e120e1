#include "objects/scenemanager.h"

#include "objects/scene.h"

namespace Vessin {

SceneManager::SceneManager(Engine* engine) : mEngine(engine)
{
    mScenes.push_back(std::make_unique<Scene>("EDITOR_SCENE"));
    mCurrentScene = mScenes.back().get();
}

SceneManager::~SceneManager() = default;

} // namespace Vessin
