/*
 * Owns the live and prefab scenes and drives the scene's lifetime each step. It refreshes free ids
 * and slots, loads a requested scene (starting scripts, making sure a camera exists, running the
 * animation system once), then fires due timed removals. Creation checks pool room up front and
 * reports a full pool instead of building half an object. Instantiate clones a prefab into the
 * live scene and runs its behaviors' Awake, then Start, up to a nesting limit. Timed removals keep
 * the object's generation so that a reused id is not removed, and prefabs are written as JSON
 * files in the prefab folder.
 */
#include "objects/factory.h"

#include "engine/assertreport.h"
#include "engine/engine.h"
#include "engine/events/eventmanager.h"
#include "engine/files/filepath.h"
#include "engine/files/gamefolder.h"
#include "engine/files/jsonfile.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/nestinglevel.h"
#include "graphics/animationsystem.h"
#include "graphics/graphicssystem.h"
#include "objects/ibehavior.h"
#include "objects/onscenetransition.h"
#include "objects/poolfullerror.h"
#include "scripting/scriptsystem.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>

namespace Vessin {

namespace {

const char* const kPrefabFolder = "resource/prefabs/";

// A prefab name becomes a file name in the prefab folder, so it must not reach outside it.
bool IsSafePrefabName(const std::string& name)
{
    // The length-3 string constructor keeps the NUL byte, which a plain literal would cut off, so
    // '/', '\\' and NUL are all refused. For example, "a/b" fails and "crate" passes.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// The one line of a creation refused because a pool is full; nothing of it was made.
void ReportPoolFull(const std::string& call, const PoolFullError& error)
{
    std::cerr << "[Factory][ERROR] " << call << ": " << error.what() << "; nothing was made."
              << std::endl;
}

} // namespace

Factory::Factory(Engine* engine) : mEngine(engine) {}

void Factory::Update(float dt)
{
    // This runs before the scene load and the timed removals, so both see up-to-date free lists.
    mLiveScene.GetObjectHolder().AgeFreeIds();
    mLiveScene.RebuildFreeLists();
    if (mRequestedScenePath != mCurrentScenePath)
        LoadRequestedScene();
    // A load clears the queue first, so a new scene starts with no pending removals.
    CountDownTimedRemovals(dt);
}

void Factory::LoadRequestedScene()
{
    // A removal queued in the old scene must never reach an object of the new one.
    mTimedRemovals.clear();
    // A failure without overflow keeps the request, so the next Update tries the load again.
    if (mLiveScene.Load(mRequestedScenePath) == -1) {
        // A file larger than the pools, or than a read may build, fails the same way in every
        // later pass: it is reported once and the request dropped, rather than read again each
        // pass.
        if (mLiveScene.LastLoadOverflowed())
            CancelSceneChange();
        return;
    }
    // Emptied before the scripts start, so that a change they request stays pending, and a
    // later request for the same path loads the scene again.
    mCurrentScenePath.clear();
    mRequestedScenePath.clear();
    if (mEngine && mEngine->mScriptSystem)
        mEngine->mScriptSystem->StartScripts();

    if (mEngine && mEngine->mGraphicsSystem) {
        CameraSystem& cameras = mEngine->mGraphicsSystem->mCameraSystem;
        CameraComponent* camera = cameras.FindSceneCamera();
        if (!camera) {
            std::cout << "[Scene] Default Camera not found in this scene!" << std::endl;
            std::cout << "[Scene] A scene must have at least one usable camera!" << std::endl;
            std::cout << "[Scene] Adding a default camera for this scene!" << std::endl;
            // If a pool is full, the object may end up without a camera; camera then stays null
            // and the check below keeps the current one.
            const int32_t id = mLiveScene.CreateGameObject();
            if (GameObject* object = mLiveScene.GetObjectHolder().Get(id)) {
                object->mName = "Default Camera";
                object->AddComponent<TransformComponent>();
                camera = object->AddComponent<CameraComponent>();
            }
        }
        // A full pool leaves no camera to switch to; the one in use stays.
        if (camera)
            cameras.SetActiveSceneCamera(camera);
    }

    if (mEngine && mEngine->mAnimationSystem) {
        // Clears steppedOnce and runs the animation system once with zero elapsed time, before the
        // scene's first regular step.
        mEngine->mAnimationSystem->steppedOnce = false;
        mEngine->mAnimationSystem->Update(0.0f);
    }
}

void Factory::CountDownTimedRemovals(float dt)
{
    for (TimedRemoval& removal : mTimedRemovals)
        removal.seconds -= dt;
    // Pending removals stay first, in their order; a removal is due once its time is at or below
    // zero. For example, 0.5 s with dt 0.2 gives 0.3, then 0.1, then -0.1, and the removal fires
    // in the third Update.
    const auto due =
        std::stable_partition(mTimedRemovals.begin(), mTimedRemovals.end(),
                              [](const TimedRemoval& removal) { return removal.seconds > 0.0f; });
    const std::vector<TimedRemoval> ready(due, mTimedRemovals.end());
    mTimedRemovals.erase(due, mTimedRemovals.end());
    const ObjectHolder& objects = mLiveScene.GetObjectHolder();
    for (const TimedRemoval& removal : ready)
        if (objects.GetGeneration(removal.id) == removal.generation)
            mLiveScene.RemoveGameObject(removal.id);
}

void Factory::ChangeScene(const std::string& path)
{
    // This only records the request; the load happens in the next Update, which compares this
    // normalized path with the current one.
    mRequestedScenePath = NativePath(path);
    if (mEngine && mEngine->mEventManager)
        mEngine->mEventManager->Dispatch(OnSceneTransition());
}

int32_t Factory::CreateGameObject()
{
    // Room for one object, a transform and a sprite is checked before anything is made, so a full
    // pool yields -1 with no partial object; that is why the Get below is not null.
    PoolNeeds needs;
    needs.objects = 1;
    needs.components[TRANSFORM] = 1;
    needs.components[SPRITE] = 1;
    try {
        mLiveScene.RequireRoom(needs);
    } catch (const PoolFullError& error) {
        ReportPoolFull("CreateGameObject", error);
        return -1;
    }
    GameObject& object = *mLiveScene.GetObjectHolder().Get(mLiveScene.CreateGameObject());
    object.AddComponent<TransformComponent>();
    object.AddComponent<SpriteComponent>()->ResolveTexture();
    return object.mID;
}

int32_t Factory::CreateEmptyGameObject()
{
    return mLiveScene.CreateGameObject();
}

int32_t Factory::Instantiate(const std::string& prefabName)
{
    std::string name = prefabName;
    // The text is cut at the first ".prefab" and everything after it is dropped: "door.prefab"
    // becomes "door".
    const std::size_t extension = name.find(".prefab");
    if (extension != std::string::npos)
        name.erase(extension);
    const GameObject* prefab = mPrefabScene.FindGameObject(name);
    if (!prefab)
        return -1;
    // The depth counts Instantiate calls nested inside Awake and Start; going past the limit
    // throws instead of returning -1.
    if (mInstantiateDepth >= kMaxInstantiateDepth) {
        throw std::runtime_error("Instantiate(\"" + prefabName + "\"): more than " +
                                 std::to_string(kMaxInstantiateDepth) +
                                 " instantiations nested inside Awake and Start");
    }
    GameObject* copy = nullptr;
    try {
        copy = prefab->Clone(mLiveScene);
    } catch (const PoolFullError& error) {
        ReportPoolFull("Instantiate(\"" + prefabName + "\")", error);
        return -1;
    }
    // The level is held through Awake and Start, so an Instantiate called from them sees one more
    // level.
    const NestingLevel level(mInstantiateDepth);
    // Every behavior loads and wakes before any of them starts, so each Start runs after all the
    // copy's Awakes.
    ForEachBehavior(copy->mBehaviors, [](IBehavior& behavior) {
        behavior.LoadScript();
        behavior.Awake();
    });
    ForEachBehavior(copy->mBehaviors, [](IBehavior& behavior) { behavior.Start(); });
    // As the start pass would have, so that the step drives the copy's machine like a placed one.
    if (mEngine && mEngine->mScriptSystem)
        mEngine->mScriptSystem->SetUpAIState(*copy);
    return copy->mID;
}

int32_t Factory::Instantiate(const std::string& prefabName, const Vector3& position,
                             const Quaternion& rotation)
{
    const int32_t id = Instantiate(prefabName);
    if (id == -1)
        return -1;
    // The -1 case has already returned, so Get(id) names the new copy; a prefab without a
    // transform keeps its cloned place.
    if (TransformComponent* transform =
            mLiveScene.GetObjectHolder().Get(id)->GetComponentTransform()) {
        transform->position = glm::vec3(position.x, position.y, position.z);
        // glm::quat takes w first, unlike the x, y, z, w order of the fields.
        transform->SetRotation(glm::quat(rotation.w, rotation.x, rotation.y, rotation.z));
    }
    return id;
}

bool Factory::RemoveGameObject(int32_t id)
{
    mLiveScene.RemoveGameObject(id);
    // Returns true whatever the id.
    return true;
}

void Factory::RemoveGameObjectTimed(float seconds, int32_t id)
{
    if (id < 0) {
        AssertReport(AssertSites::kRemoveTimedInvalidIndex,
                     "RemoveGameObjectTimed: Trying to remove an invalid index.\n");
        return;
    }
    // The generation is captured now, so the countdown can tell when the slot holds another
    // object. Zero or negative seconds remove the object in the next Update.
    mTimedRemovals.push_back({seconds, id, mLiveScene.GetObjectHolder().GetGeneration(id)});
}

GameObject* Factory::GetGameObject(int32_t id)
{
    return mLiveScene.GetObjectHolder().Get(id);
}

GameObject* Factory::FindGameObjectByName(const std::string& name)
{
    return mLiveScene.FindGameObject(name);
}

bool Factory::SavePrefab(const GameObject& object)
{
    std::string name = object.mName;
    if (!IsSafePrefabName(name)) {
        std::cerr << "[Factory][ERROR] Cannot save the prefab \"" << name
                  << "\": its name must not be empty, \".\" or \"..\", nor hold a path separator."
                  << std::endl;
        return false;
    }
    // Only the prefab scene is checked, not files on disk. A taken name gets " (1)" appended until
    // it is free: with "crate" and "crate (1)" both taken, the name becomes "crate (1) (1)".
    if (mPrefabScene.FindGameObject(name)) {
        std::cout << "[Factory] Prefab Name Already exist for : " << name << std::endl;
        while (mPrefabScene.FindGameObject(name))
            name += " (1)";
    }
    nlohmann::json data = nlohmann::json::object();
    object.Serialize(data);
    data["Name"] = name;
    // The folder is created before the write; the result is the write's own success.
    GameFolder::MakeFolders(kPrefabFolder);
    return WriteJsonFile(kPrefabFolder + name + ".prefab", std::move(data));
}

} // namespace Vessin
