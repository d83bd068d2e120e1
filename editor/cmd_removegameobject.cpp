#include "editor/cmd_removegameobject.h"

#include "editor/objectslot.h"
#include "engine/engine.h"
#include "objects/factory.h"
#include "objects/ibehavior.h"

#include <iostream>

namespace Vessin {

namespace {
Scene& LiveScene()
{
    return gEngine->mFactory->GetLiveScene();
}

// Links a rebuilt object under its old parent when that parent is still the same live object;
// the stored transform values are already local to it.
void LinkToParent(Scene& scene, GameObject& object, int32_t parentId, uint32_t parentGeneration)
{
    GameObject* parent = LiveObject(scene, parentId, parentGeneration);
    if (!parent)
        return;
    object.mParent = parent->mID;
    parent->mChildren.push_back(object.mID);
    if (TransformComponent* transform = object.GetComponentTransform())
        transform->parent = parent->GetComponentTransform();
}

void InitializeSubtree(Scene& scene, GameObject& object)
{
    for (IComponent* component : object.mComponents)
        component->Initialize();
    for (IBehavior* behavior : object.mBehaviors)
        behavior->Initialize();
    for (int32_t childId : object.mChildren) {
        GameObject* child = scene.GetObjectHolder().Get(childId);
        if (child && child != &object && child->mParent == object.mID)
            InitializeSubtree(scene, *child);
    }
}
} // namespace

CMD_RemoveGameObject::CMD_RemoveGameObject(int objectId) : mObjectId(objectId)
{
    if (gEngine && gEngine->mFactory)
        mObjectGeneration = LiveScene().GetObjectHolder().GetGeneration(objectId);
}

void CMD_RemoveGameObject::Execute()
{
    Scene& scene = LiveScene();
    GameObject* object = LiveObject(scene, mObjectId, mObjectGeneration);
    if (!object)
        return;
    mSnapshot = nlohmann::json::object();
    object->Serialize(mSnapshot);
    mParentId = object->mParent;
    mParentGeneration = scene.GetObjectHolder().GetGeneration(mParentId);
    scene.RemoveGameObject(mObjectId);
}

void CMD_RemoveGameObject::Undo()
{
    if (mSnapshot.is_null())
        return;
    Scene& scene = LiveScene();
    const int32_t id = scene.CreateGameObject();
    if (id == -1)
        return;
    GameObject& object = *scene.GetObjectHolder().Get(id);
    try {
        DeserializeGameObject(mSnapshot, object);
    } catch (const std::exception& error) {
        // A full pool: what was read before stays.
        std::cout << "[Command System] Deleted object restored in part: " << error.what()
                  << std::endl;
    }
    LinkToParent(scene, object, mParentId, mParentGeneration);
    InitializeSubtree(scene, object);
    mObjectId = id;
    mObjectGeneration = scene.GetObjectHolder().GetGeneration(id);
    mSnapshot = nullptr;
}

} // namespace Vessin
