#pragma once
#include "engine/memory/poolallocator.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vessin {

class DirectoryNode;
class Scene;

// The prefabs: every ".prefab" file under the resource folder, loaded once at start-up into the
// factory's prefab scene, one object tree per file, named after its file. Instantiation finds them
// there by that name.
class PrefabResourceManager {
public:
    // One loaded prefab file.
    struct Prefab {
        std::string name;
        std::string path;
        int32_t id;
    };

    static constexpr std::size_t kMaxPrefabs = 300;
    static constexpr std::size_t kPoolBytes = kMaxPrefabs * sizeof(Prefab);
    static_assert(kPoolBytes / sizeof(Prefab) == kMaxPrefabs, "the record pool holds 300 records");
    static_assert(sizeof(Prefab) % alignof(Prefab) == 0, "record chunks stay aligned");

    explicit PrefabResourceManager(Scene& prefabScene);
    ~PrefabResourceManager();
    PrefabResourceManager(const PrefabResourceManager&) = delete;
    PrefabResourceManager& operator=(const PrefabResourceManager&) = delete;

    // Loads every prefab file of the engine's resource tree, a folder's own files before its
    // sub-folders.
    void Init();
    // The id of the prefab's root object in the prefab scene, or -1 after the error lines. A file
    // that fails leaves no object of its own findable in the prefab scene.
    int32_t LoadPrefab(const DirectoryNode& file);
    // Returns every record to the pool.
    void Shutdown();

    // Prefab name to root id; a name maps to the first file loaded under it.
    const std::map<std::string, int32_t>& GetPrefabIds() const { return mPrefabIds; }
    const std::vector<Prefab*>& GetPrefabs() const { return mPrefabs; }

private:
    // Removes every object created since the load began, so that no part of a broken prefab can
    // be found by its name.
    void Discard(std::size_t firstCreated);

    Scene& mPrefabScene;
    PoolAllocator mPrefabPool;
    std::vector<Prefab*> mPrefabs;
    std::map<std::string, int32_t> mPrefabIds;
};

} // namespace Vessin
