#pragma once
#include "objects/prefabresourcemanager.h"
#include "objects/scene.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vessin {

class Engine;
class Quaternion;
class Vector3;

// Owns the world: the live scene that every system updates and draws, the prefab scene with the
// prefab registry, the pending scene change and the timed removals.
class Factory {
public:
    // An object of the live scene to remove once its seconds have run out. The generation tells
    // the object from a later one in the same slot.
    struct TimedRemoval {
        float seconds;
        int32_t id;
        uint32_t generation;
    };

    explicit Factory(Engine* engine);

    // Once per pass that takes a step: ages the free ids, rebuilds the component free lists,
    // carries out a pending scene change and counts the timed removals down by dt.
    void Update(float dt);
    // Stores the request (a path from a script or a file, so '\\' becomes '/') and sends
    // OnSceneTransition; the next Update loads the scene. An empty path cancels a pending request.
    void ChangeScene(const std::string& path);
    // Drops a pending request without telling anyone; the live scene stays.
    void CancelSceneChange() { mRequestedScenePath = mCurrentScenePath; }

    // A new live-scene object with a default transform and a sprite; -1, with a line naming the
    // full pool, when the scene cannot hold all three.
    int32_t CreateGameObject();
    // A new live-scene object without components.
    int32_t CreateEmptyGameObject();
    // A copy of the prefab (a trailing ".prefab" is ignored) as a new root of the live scene, its
    // root's scripts loaded, awakened and started; -1 when no prefab has that name, or, with a
    // line naming the full pool, when the scene cannot hold the whole copy (nothing is made).
    // Called from an Awake or Start that it runs, more than kMaxInstantiateDepth levels deep, it
    // throws std::runtime_error instead, which the script binding raises in the calling script: a
    // prefab that instantiates itself there would otherwise nest until the stack gives out.
    static constexpr int kMaxInstantiateDepth = 100;
    int32_t Instantiate(const std::string& prefabName);
    // The same, then the copy's local position and rotation are set.
    int32_t Instantiate(const std::string& prefabName, const Vector3& position,
                        const Quaternion& rotation);
    // Removes the object and its subtree at once; ids outside the slots are ignored.
    bool RemoveGameObject(int32_t id);
    void RemoveGameObjectTimed(float seconds, int32_t id);
    void ClearTimedRemovals() { mTimedRemovals.clear(); }
    // The live scene's object in that slot, destroyed ones included; null outside the slots.
    GameObject* GetGameObject(int32_t id);
    GameObject* FindGameObjectByName(const std::string& name);
    // Writes the object's tree to "resource/prefabs/<name>.prefab", with " (1)" appended to the
    // name as often as a loaded prefab already bears it. A name that would leave the folder is
    // refused. True when the file was written.
    bool SavePrefab(const GameObject& object);

    const std::string& GetRequestedScenePath() const { return mRequestedScenePath; }
    const std::vector<TimedRemoval>& GetTimedRemovals() const { return mTimedRemovals; }
    PrefabResourceManager& GetPrefabResourceManager() { return mPrefabResourceManager; }
    // The world that every system updates and draws.
    Scene& GetLiveScene() { return mLiveScene; }
    // The loaded prefabs, kept only as sources to clone.
    Scene& GetPrefabScene() { return mPrefabScene; }

private:
    // Loads the requested scene into the live scene and starts it; the request stays when the
    // load fails, so the next update tries again.
    void LoadRequestedScene();
    void CountDownTimedRemovals(float dt);

    std::string mCurrentScenePath;
    std::string mRequestedScenePath;
    std::vector<TimedRemoval> mTimedRemovals;
    int mInstantiateDepth = 0;
    PrefabResourceManager mPrefabResourceManager{mPrefabScene};
    Scene mLiveScene{""};
    Scene mPrefabScene{""};
    Engine* mEngine;
};

} // namespace Vessin
