#pragma once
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

private:
    std::string mCurrentScenePath;
    std::string mRequestedScenePath;
    Engine* mEngine;
};

} // namespace Vessin
