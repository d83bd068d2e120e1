#include "objects/scene.h"

#include <algorithm>

namespace Vessin {

Scene::Scene(std::string name) : mName(std::move(name))
{
    mCreatedObjects.reserve(mObjects.GetCapacity());
}

int32_t Scene::CreateGameObject()
{
    GameObject* object = mObjects.Create();
    if (!object)
        return -1;
    object->mScene = this;
    object->mName = "Game Object " + std::to_string(object->mID);
    mCreatedObjects.push_back(object);
    return object->mID;
}

void Scene::RemoveGameObject(int32_t id)
{
    GameObject* object = mObjects.Get(id);
    if (!object)
        return;
    std::vector<int32_t> removed = mObjects.Remove(id);
    if (removed.empty())
        removed.push_back(id);
    for (int32_t removedId : removed) {
        const auto entry = std::find(mCreatedObjects.begin(), mCreatedObjects.end(),
                                     mObjects.Get(removedId));
        if (entry != mCreatedObjects.end())
            mCreatedObjects.erase(entry);
    }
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
