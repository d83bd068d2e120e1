/*
 * Loads the ".prefab" files into the prefab scene at start-up. Each load first takes a record
 * chunk from a fixed pool, then creates a root object and reads the file into it. On any failure,
 * every object created since that load began is removed and the chunk is returned, so only whole
 * prefabs stay findable by name. Shutdown destroys the records and returns their chunks.
 */
#include "objects/prefabresourcemanager.h"

#include "engine/engine.h"
#include "engine/files/datafile.h"
#include "engine/files/directorynode.h"
#include "engine/files/filesystem.h"
#include "engine/files/readstop.h"
#include "engine/math/jsonfloat.h"
#include "objects/poolfullerror.h"
#include "objects/scene.h"

#include <iostream>
#include <new>

namespace Vessin {

namespace {

// Reads the prefab file into its object, printing the error group of a failure.
bool ReadPrefabObject(const std::string& path, GameObject* object)
{
    nlohmann::json data;
    std::string error;
    const JsonReadResult read = ReadJsonFile(path, data, error);
    if (!read) {
        std::cout << error << std::endl;
        // Too large or stopped by a quit is said by the error itself, and the file may be whole.
        if (read.failure != JsonReadResult::Failure::TooLarge &&
            read.failure != JsonReadResult::Failure::Stopped)
            std::cout << "Serialization : PARSE ERROR ! File is Invalid or Corrupted!" << std::endl;
        return false;
    }
    const JsonFloatScope floatsFrom(path);
    try {
        // A null object means the prefab scene had no free slot. Throwing sends it to the generic
        // handler, which prints the limit line.
        if (!object)
            throw PoolFullError("game objects", ObjectHolder::kCapacity);
        object->Deserialize(data);
        return true;
    } catch (const nlohmann::json::out_of_range& error) {
        std::cout << error.what() << std::endl;
        std::cout << "OUT_OF_RANGE ERROR !!" << std::endl;
    } catch (const std::exception& error) {
        std::cout << error.what() << std::endl;
        std::cout << "Serialization : ERROR ! The prefab could not be read." << std::endl;
    }
    return false;
}

} // namespace

PrefabResourceManager::PrefabResourceManager(Scene& prefabScene)
    : mPrefabScene(prefabScene), mPrefabPool(kPoolBytes, sizeof(Prefab))
{
}

PrefabResourceManager::~PrefabResourceManager()
{
    Shutdown();
}

void PrefabResourceManager::Init()
{
    std::cout << "[Prefab Resource Manager] Init." << std::endl;
    if (gEngine && gEngine->mFileSystem)
        for (const DirectoryNode* file :
             gEngine->mFileSystem->GetFilesWithExtension(".prefab", "resource")) {
            // A quit ends the start: the files after it are not read.
            if (!ReadStop::Reason().empty())
                break;
            LoadPrefab(*file);
        }
    std::cout << "[Prefab Resource Manager] Prefabs Found : " << mPrefabIds.size() << std::endl;
}

int32_t PrefabResourceManager::LoadPrefab(const DirectoryNode& file)
{
    // Taking the record first makes a 301st prefab fail before any object is made.
    void* chunk = mPrefabPool.Allocate(sizeof(Prefab), alignof(Prefab));
    if (!chunk) {
        std::cout << "[Prefab Resource Manager][ERROR] More than " << kMaxPrefabs
                  << " prefabs; not loaded : " << file.fullPath << std::endl;
        return -1;
    }
    // Every object created from here on, including the root and children the read adds, is
    // appended after this index, which is where Discard starts.
    const std::size_t firstCreated = mPrefabScene.GetCreatedObjects().size();
    const int32_t id = mPrefabScene.CreateGameObject();
    GameObject* object = id == -1 ? nullptr : mPrefabScene.GetObjectHolder().Get(id);
    const bool loaded = ReadPrefabObject(file.fullPath, object);
    if (!loaded) {
        std::cout << "[Prefab Resource Manager] Not loaded : " << file.fullPath << std::endl;
        Discard(firstCreated);
        mPrefabPool.Deallocate(chunk);
        return -1;
    }

    const std::string name = file.GetName(true);
    // The root takes the file node's name in place of the one read from the file, so instantiation
    // finds it by file name.
    mPrefabScene.GetObjectHolder().Get(id)->mName = name;
    mPrefabs.push_back(new (chunk) Prefab{name, file.fullPath, id});
    // emplace keeps an existing entry, so a later file with the same name does not replace the
    // first.
    mPrefabIds.emplace(name, id);
    return id;
}

void PrefabResourceManager::Discard(std::size_t firstCreated)
{
    const std::vector<GameObject*>& created = mPrefabScene.GetCreatedObjects();
    std::vector<int32_t> ids;
    // Ids are collected first because RemoveGameObject erases entries from the list being walked.
    for (std::size_t i = firstCreated; i < created.size(); ++i)
        ids.push_back(created[i]->mID);
    for (int32_t id : ids)
        mPrefabScene.RemoveGameObject(id);
}

void PrefabResourceManager::Shutdown()
{
    for (Prefab* prefab : mPrefabs) {
        // Records were built with placement new in pool chunks, so each one is destroyed
        // explicitly before its chunk goes back.
        prefab->~Prefab();
        mPrefabPool.Deallocate(prefab);
    }
    mPrefabs.clear();
}

} // namespace Vessin
