/*
 * Holds one scene: its game object pool, its component pools, and the created-object list in
 * creation order, which is also the order in which saving writes roots. Loading clears everything,
 * then reads each root entry only after checking that the pools can take its whole tree. It stops
 * at the first entry that does not fit, or at a quit. Saving walks the created list and writes
 * each active root that is not pending removal, together with its subtree. Each scene registers in
 * a static list under a unique serial, by which it can be found again.
 */
#include "objects/scene.h"

#include "engine/files/datafile.h"
#include "engine/files/jsonfile.h"
#include "engine/files/readstop.h"
#include "engine/math/jsonfloat.h"
#include "objects/poolfullerror.h"

#include <algorithm>
#include <iostream>
#include <new>

namespace Vessin {

namespace {

// The scenes that exist now; a few at a time.
std::vector<Scene*>& ExistingScenes()
{
    // A function-local static exists before any scene built during static initialization uses it.
    static std::vector<Scene*> scenes;
    return scenes;
}

// Serials start at 1, so serial 0 never names a scene.
uint64_t sLastSerial = 0;

} // namespace

Scene::Scene(std::string name) : mName(std::move(name)), mSerial(++sLastSerial)
{
    // Reserving the full capacity keeps pushes into the created list from reallocating.
    mCreatedObjects.reserve(mObjects.GetCapacity());
    ExistingScenes().push_back(this);
}

Scene::~Scene()
{
    std::vector<Scene*>& scenes = ExistingScenes();
    scenes.erase(std::remove(scenes.begin(), scenes.end(), this), scenes.end());
}

Scene* Scene::FindBySerial(uint64_t serial)
{
    for (Scene* scene : ExistingScenes())
        if (scene->mSerial == serial)
            return scene;
    return nullptr;
}

int32_t Scene::CreateGameObject()
{
    GameObject* object = mObjects.Create();
    if (!object)
        return -1;
    object->mScene = this;
    // Id 7 gets "Game Object 7"; reading JSON into the object replaces that name with the stored
    // one.
    object->mName = "Game Object " + std::to_string(object->mID);
    mCreatedObjects.push_back(object);
    return object->mID;
}

GameObject& Scene::CreateGameObjectForReading()
{
    // A full pool is not asked, so that the limit line is the only report.
    const int32_t id = mObjects.HasRoom() ? CreateGameObject() : -1;
    if (id == -1)
        throw PoolFullError("game objects", mObjects.GetCapacity());
    return *mObjects.Get(id);
}

void Scene::RequireRoom(const PoolNeeds& needs) const
{
    if (!mObjects.HasRoom(needs.objects))
        throw PoolFullError("game objects", mObjects.GetCapacity());
    // Each component kind's pool is checked against the count at its type number, and the first
    // pool that falls short names itself in the error.
    ForEachComponentKind([&](auto kind) {
        using Kind = decltype(kind);
        const auto& pool = GetComponentHolder<typename Kind::Class>();
        if (!pool.HasRoom(needs.components[Kind::kType]))
            throw PoolFullError(std::string("\"") + Kind::kKey + "\" components",
                                pool.GetCapacity());
    });
}

GameObject* Scene::FindGameObject(const std::string& name)
{
    // Slots are scanned in id order, so among duplicate names the lowest id wins, not the first
    // created.
    for (std::size_t id = 0; id < mObjects.Size(); ++id) {
        GameObject* object = mObjects.Get(static_cast<int32_t>(id));
        if (object->mActive && object->mName == name)
            return object;
    }
    return nullptr;
}

void Scene::RemoveGameObject(int32_t id)
{
    GameObject* object = mObjects.Get(id);
    if (!object)
        return;
    std::vector<int32_t> removed = mObjects.Remove(id);
    // An id Remove declines, because it is already destroyed, is still taken off the created list.
    if (removed.empty())
        removed.push_back(id);
    for (int32_t removedId : removed) {
        // Matching by pointer works because slots never move.
        const auto entry =
            std::find(mCreatedObjects.begin(), mCreatedObjects.end(), mObjects.Get(removedId));
        if (entry != mCreatedObjects.end())
            mCreatedObjects.erase(entry);
    }
}

bool Scene::IsSavedRoot(const GameObject& object)
{
    // Children are not written as roots; their root's Serialize nests them.
    return object.mActive && !object.mPendingRemoval && object.mParent == -1;
}

bool Scene::Save(const std::string& path)
{
    return WriteJsonFile(path, ToJson());
}

nlohmann::json Scene::ToJson() const
{
    // "Scene" starts as null and becomes an array at the first push_back. A scene with no roots
    // therefore saves "Scene": null, which Load skips.
    nlohmann::json file = {{"Scene", nullptr}};
    for (const GameObject* object : mCreatedObjects) {
        if (!IsSavedRoot(*object))
            continue;
        nlohmann::json data = nlohmann::json::object();
        object->Serialize(data);
        file["Scene"].push_back(std::move(data));
    }
    return file;
}

std::vector<int32_t> Scene::SavedObjectIds() const
{
    std::vector<int32_t> ids;
    for (const GameObject* object : mCreatedObjects) {
        if (!IsSavedRoot(*object))
            continue;
        // Gathering per root in created-list order mirrors ToJson, so the ids line up with the
        // objects a reload creates.
        const std::vector<int32_t> subtree = object->SavedSubtreeIds();
        ids.insert(ids.end(), subtree.begin(), subtree.end());
    }
    return ids;
}

void Scene::MoveBefore(int32_t id, int32_t beforeId)
{
    const auto find = [this](int32_t wanted) {
        return std::find_if(mCreatedObjects.begin(), mCreatedObjects.end(),
                            [wanted](const GameObject* object) { return object->mID == wanted; });
    };
    const auto moved = find(id);
    const auto before = find(beforeId);
    // An unknown id, or the same id for both, leaves the order unchanged.
    if (moved == mCreatedObjects.end() || before == mCreatedObjects.end() || moved == before)
        return;
    // Rotating the range between them keeps every other object's order.
    if (moved < before)
        std::rotate(moved, moved + 1, before);
    else
        std::rotate(before, moved, moved + 1);
}

namespace {

void ReportFileError(const std::string& path, const std::string& message)
{
    std::cout << "File is : " << path << std::endl;
    std::cout << "\tException Message:" << std::endl;
    std::cout << "\t" << message << std::endl;
}

void ReportStopped(const std::string& path)
{
    std::cout << "[Serialization] The load of " << path << " was stopped: the engine is quitting ("
              << ReadStop::Reason() << ")." << std::endl;
}

} // namespace

int Scene::Load(const std::string& path)
{
    mLastLoadOverflowed = false;
    nlohmann::json file;
    std::string error;
    const JsonReadResult read = ReadJsonFile(path, file, error);
    using Failure = JsonReadResult::Failure;
    // A quit is reported on its own and does not mark an overflow.
    if (read.failure == Failure::Stopped) {
        ReportStopped(path);
        return -1;
    }
    if (read.failure == Failure::TooLarge) {
        // It fails the same way in every later pass, as a file larger than the pools does.
        std::cout << "[Serialization][ERROR] " << path << " " << error << "; it is not loaded."
                  << std::endl;
        mLastLoadOverflowed = true;
        return -1;
    }
    if (!read) {
        std::cout << "[Serialization][ERROR] JSON Parse Error! File is Invalid or Corrupted!"
                  << std::endl;
        ReportFileError(path, error);
        return -1;
    }
    return Load(file, path);
}

int Scene::Load(const nlohmann::json& file, const std::string& path)
{
    const JsonFloatScope floatsFrom(path);
    ++mLoadCount;
    mLastLoadOverflowed = false;
    try {
        // The old contents are emptied before the file is even checked, so a failed load leaves an
        // empty or partial scene rather than the previous one.
        mObjects.Clear();
        ClearComponents();
        mCreatedObjects.clear();
        if (!file.is_object())
            throw nlohmann::json::type_error::create(
                302, std::string("type must be object, but is ") + file.type_name(), &file);
        const auto roots = file.find("Scene");
        if (roots != file.end() && !roots->is_null()) {
            // Each entry is made whole or not at all: the load stops before an entry that does
            // not fit, keeping the ones before it. A quit is answered between two entries.
            for (const nlohmann::json& element : *roots) {
                if (!ReadStop::Reason().empty()) {
                    ReportStopped(path);
                    return -1;
                }
                RequireRoom(EntryNeeds(element));
                DeserializeGameObject(element, CreateGameObjectForReading());
            }
        }
        // Components are initialized only after every entry is in place; a load that throws skips
        // this step.
        InitializeComponents();
    } catch (const nlohmann::json::out_of_range& error) {
        std::cout << "[Serialization][ERROR] Deserialization Error! Out of Range!" << std::endl;
        ReportFileError(path, error.what());
        return -1;
    } catch (const PoolFullError& error) {
        std::cout << "[Serialization][ERROR] " << path << " is too large: " << error.what() << "."
                  << std::endl;
        // Flagged the same way as a TooLarge read, so a file larger than the pools is told apart
        // from a broken one.
        mLastLoadOverflowed = true;
        return -1;
    } catch (const std::bad_alloc&) {
        std::cout << "[Serialization][ERROR] " << path
                  << " could not be loaded: there was not enough memory." << std::endl;
        return -1;
    } catch (...) {
        std::cout << "[Serialization][ERROR] Unknown Error..." << std::endl;
        return -1;
    }
    return 0;
}

void Scene::ClearComponents()
{
    ForEachHolder([](auto& holder) { holder.Clear(); });
}

void Scene::InitializeComponents()
{
    ForEachHolder([](auto& holder) {
        for (std::size_t i = 0; i < holder.Size(); ++i)
            holder[i].Initialize();
    });
}

void Scene::RebuildFreeLists()
{
    ForEachHolder([](auto& holder) { holder.RebuildFreeSlots(); });
}

} // namespace Vessin
