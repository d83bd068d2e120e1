#pragma once
#include <memory>
#include <string>
#include <vector>

namespace Vessin {

class Engine;
class Scene;

// The scripts' facade for scene changes and pausing.
class SceneManager {
public:
    explicit SceneManager(Engine* engine);
    ~SceneManager();

    std::vector<std::unique_ptr<Scene>> mScenes;
    Scene* mCurrentScene = nullptr;
    Scene* mPreviousScene = nullptr;
    Scene* mNextScene = nullptr;

private:
    Engine* mEngine;
};

} // namespace Vessin
