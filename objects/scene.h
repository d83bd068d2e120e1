#pragma once
#include "audio/audiosourcecomponent.h"
#include "graphics/cameracomponent.h"
#include "graphics/directionallightcomponent.h"
#include "graphics/spriteanimationcomponent.h"
#include "graphics/spritecomponent.h"
#include "graphics/uicomponent.h"
#include "graphics/uitextcomponent.h"
#include "objects/componentholder.h"
#include "objects/objectholder.h"
#include "objects/poolneeds.h"
#include "objects/transformcomponent.h"
#include "physics/rigidbodycomponent.h"
#include "scripting/ainavigationcomponent.h"
#include "scripting/aistatecomponent.h"
#include "scripting/luascriptcomponent.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace Vessin {

// One world: a pool per component class, the object pool, the objects in creation order and the
// sorting layers sprites are drawn in. All pool storage is reserved when the scene is built, so
// nothing in it ever moves. Saved to and loaded from scene files: {"Scene": [root objects]}.
class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A number no other scene of this run has had, so that it names this scene even after another
    // one takes its address.
    uint64_t GetSerial() const { return mSerial; }
    // The scene of that serial while it exists, else null.
    static Scene* FindBySerial(uint64_t serial);

    const std::string& GetName() const { return mName; }
    const std::vector<std::string>& GetSortingLayers() const { return mSortingLayers; }

    // A new object named "Game Object <id>"; its id, or -1 when the object pool is full.
    int32_t CreateGameObject();
    // The same for a file being read, which cannot go on without the object: PoolFullError when
    // the object pool is full.
    GameObject& CreateGameObjectForReading();
    // The first active object of exactly that name in slot order, or null.
    GameObject* FindGameObject(const std::string& name);
    // Removes the object and its subtree at once and takes them off the created objects; ids
    // outside the pool's slots are ignored.
    void RemoveGameObject(int32_t id);

    // Writes every active root that is not pending removal, in creation order, with its subtree.
    // The old file stays whole when the write fails; false then, after an error naming the path.
    bool Save(const std::string& path);
    // What Save writes.
    nlohmann::json ToJson() const;
    // The ids of the objects Save writes, in the order Load creates them again: once the file is
    // loaded, the object with id k stands for entry k.
    std::vector<int32_t> SavedObjectIds() const;
    // Moves the object in the created objects to stand right before the other one, which is where
    // saving writes it; nothing unless both are among them.
    void MoveBefore(int32_t id, int32_t beforeId);
    // Replaces the scene with the file's objects: 0 when loaded, -1 after the error lines. A file
    // that cannot be read or parsed leaves the scene unchanged; an error while reading leaves what
    // was read before it. A quit (ReadStop) ends the load between two parts of the file or two
    // entries, with -1.
    int Load(const std::string& path);
    // The same with the file's JSON already parsed; the path names it in the error lines.
    int Load(const nlohmann::json& file, const std::string& path);
    // Whether the last Load stopped because the file holds more than a pool does, or its tree
    // more than a read may build (kMaxJsonTreeBytes): loading the same file again cannot succeed.
    bool LastLoadOverflowed() const { return mLastLoadOverflowed; }

    void ClearComponents();
    void InitializeComponents();
    // Lists the destroyed slots of every component pool for reuse.
    void RebuildFreeLists();

    template <class T> ComponentHolder<T>& GetComponentHolder()
    {
        return std::get<ComponentHolder<T>>(mComponentHolders);
    }
    template <class T> const ComponentHolder<T>& GetComponentHolder() const
    {
        return std::get<ComponentHolder<T>>(mComponentHolders);
    }
    // Throws PoolFullError naming the first pool, the objects' and then the components' in type
    // order, that cannot give what is needed. No pool is asked for a slot, so none reports.
    void RequireRoom(const PoolNeeds& needs) const;

    // A copy of the component in this scene's pool of its class, or null when the pool is full.
    template <class T> T* CopyComponent(const T& source)
    {
        T* copy = GetComponentHolder<T>().Create();
        if (copy)
            *copy = source;
        return copy;
    }

    ObjectHolder& GetObjectHolder() { return mObjects; }
    const ObjectHolder& GetObjectHolder() const { return mObjects; }
    const std::vector<GameObject*>& GetCreatedObjects() const { return mCreatedObjects; }
    // How many times Load has replaced the scene's objects.
    uint64_t GetLoadCount() const { return mLoadCount; }
    // The objects Save starts from: active roots that are not pending removal.
    static bool IsSavedRoot(const GameObject& object);

private:
    // Calls the function on every component pool in type order.
    template <class Function> void ForEachHolder(Function function)
    {
        std::apply([&](auto&... holders) { (function(holders), ...); }, mComponentHolders);
    }

    // In COMPONENT_TYPES order.
    EachComponentClass<std::tuple, ComponentHolder> mComponentHolders;
    ObjectHolder mObjects;
    std::vector<GameObject*> mCreatedObjects;
    // Drawn in this order.
    std::vector<std::string> mSortingLayers{"Background", "Ground Shadow", "Default", "Foreground"};
    std::string mName;
    uint64_t mLoadCount = 0;
    bool mLastLoadOverflowed = false;
    uint64_t mSerial;
};

} // namespace Vessin
