#pragma once
#include <memory>
#include <string>
#include <vector>

namespace Vessin {

class Scene;

// The scripts' facade for scene changes and pausing.
class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    // Asks the factory for the scene; it is loaded by the next factory update.
    void ChangeScene(const std::string& path);
    // Set and clear the editor's paused flag, which holds physics, animation and the scripts'
    // per-step hooks.
    void PauseScene();
    void UnpauseScene();

    std::vector<std::unique_ptr<Scene>> mScenes;
    Scene* mCurrentScene = nullptr;
    Scene* mPreviousScene = nullptr;
    Scene* mNextScene = nullptr;
};

} // namespace Vessin
