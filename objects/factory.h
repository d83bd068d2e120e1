#pragma once
#include "objects/scene.h"

#include <string>

namespace Vessin {

class Engine;

// Owns the live scene; creates and removes objects and carries out scene changes.
class Factory {
public:
    explicit Factory(Engine* engine);

    void Update(float dt);
    // Stores the request; the next Update loads the scene.
    void ChangeScene(const std::string& path);

    const std::string& GetRequestedScenePath() const { return mRequestedScenePath; }
    // The world that every system updates and draws.
    Scene& GetLiveScene() { return mLiveScene; }
    // The loaded prefabs, kept only as sources to clone.
    Scene& GetPrefabScene() { return mPrefabScene; }

private:
    std::string mCurrentScenePath;
    std::string mRequestedScenePath;
    Scene mLiveScene{""};
    Scene mPrefabScene{""};
    Engine* mEngine;
};

} // namespace Vessin
