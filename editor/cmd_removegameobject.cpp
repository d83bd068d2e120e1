/*
 * Deletes a live-scene object together with the subtree it saves, and brings the subtree back on
 * Undo. Execute records the subtree's handles, a JSON snapshot, the parent and child index (or,
 * for a root, the next saved root), and then removes the object. Undo first checks pool room for
 * the whole snapshot. It then creates and deserializes the object, reinserts it at the recorded
 * place, relinks transforms, rebinds the old handles to the rebuilt ids and initializes every
 * component and behaviour. mSnapshot being null marks that there is nothing to undo.
 */
#include "editor/cmd_removegameobject.h"

#include "editor/editorcommandsystem.h"
#include "engine/engine.h"
#include "objects/factory.h"
#include "objects/ibehavior.h"
#include "objects/poolfullerror.h"

#include <algorithm>

namespace Vessin {

namespace {

Scene& LiveScene()
{
    return gEngine->mFactory->GetLiveScene();
}

// The root that Save writes after this one, or null.
const GameObject* NextSavedRoot(const Scene& scene, const GameObject& root)
{
    // Searches the created-object list for the root, then returns the first saved root after it.
    // For the list [A, C, D] with A as the root, this returns C if C is a saved root, otherwise D.
    const std::vector<GameObject*>& created = scene.GetCreatedObjects();
    auto at = std::find(created.begin(), created.end(), &root);
    if (at == created.end())
        return nullptr;
    for (++at; at != created.end(); ++at)
        if (Scene::IsSavedRoot(**at))
            return *at;
    return nullptr;
}

void InitializeSubtree(Scene& scene, const std::vector<int32_t>& ids)
{
    for (int32_t id : ids) {
        // The ids come straight from the rebuilt subtree, so Get is dereferenced without a check.
        const GameObject& object = *scene.GetObjectHolder().Get(id);
        for (IComponent* component : object.mComponents)
            component->Initialize();
        for (IBehavior* behavior : object.mBehaviors)
            behavior->Initialize();
    }
}

} // namespace

CMD_RemoveGameObject::CMD_RemoveGameObject(int objectId)
{
    // While the engine's parts are not yet made, mObject stays kNone, so Execute finds nothing and
    // reports a miss.
    if (gEngine && gEngine->mFactory && gEngine->mEditorSystem)
        mObject = EditorCommands().mHandles.Of(LiveScene().GetObjectHolder().Get(objectId));
}

void CMD_RemoveGameObject::Execute()
{
    Scene& scene = LiveScene();
    ObjectHandles& handles = EditorCommands().mHandles;
    GameObject* object = handles.Find(mObject);
    if (!object) {
        Missed();
        return;
    }
    // The handles are taken in SavedSubtreeIds order, which Undo rebinds against after the
    // rebuild.
    mSubtree = handles.Of(object->SavedSubtreeIds());
    mSnapshot = nlohmann::json::object();
    object->Serialize(mSnapshot);
    GameObject* parent = object->GetParent();
    mParent = handles.Of(parent);
    mNextRoot = ObjectHandles::kNone;
    if (parent) {
        const auto& siblings = parent->mChildren;
        // If the id is somehow missing from the parent's children, this gives siblings.size(),
        // which places the object at the end on Undo.
        mChildPlace = static_cast<std::size_t>(
            std::find(siblings.begin(), siblings.end(), object->mID) - siblings.begin());
    } else {
        // For a root, the next saved root fixes its order, because parent-less objects have no
        // child index.
        mNextRoot = handles.Of(NextSavedRoot(scene, *object));
    }
    scene.RemoveGameObject(object->mID);
}

void CMD_RemoveGameObject::Undo()
{
    // A null snapshot means Execute removed nothing, or this removal has already been undone.
    if (mSnapshot.is_null()) {
        Missed();
        return;
    }
    Scene& scene = LiveScene();
    ObjectHandles& handles = EditorCommands().mHandles;
    try {
        // Whole or not at all: a tree that no longer fits the pools is not brought back in part.
        scene.RequireRoom(EntryNeeds(mSnapshot));
    } catch (const PoolFullError& error) {
        ReportNotMade("Undo of the delete of \"" + mSnapshot.value("Name", std::string()) + "\"",
                      error);
        Refused();
        return;
    }
    const int32_t id = scene.CreateGameObject();
    // -1 means no object could be created, and the snapshot is kept for a later try.
    if (id == -1)
        return;
    GameObject& object = *scene.GetObjectHolder().Get(id);
    DeserializeGameObject(mSnapshot, object);
    // Back where it stood, so that the scene saves in the same order as before the delete.
    if (GameObject* parent = handles.Find(mParent)) {
        object.mParent = parent->mID;
        auto& siblings = parent->mChildren;
        // The index is clamped to the current count. For example, with mChildPlace 3 and only 2
        // siblings left, the id goes at index 2, the end.
        siblings.insert(siblings.begin() +
                            static_cast<std::ptrdiff_t>(std::min(mChildPlace, siblings.size())),
                        id);
    } else if (const GameObject* next = handles.Find(mNextRoot)) {
        scene.MoveBefore(id, next->mID);
    }
    // Transforms are relinked only after the parent link is set, so they see the final hierarchy.
    object.RelinkTransforms();
    const std::vector<int32_t> rebuilt = object.SavedSubtreeIds();
    // Rebinding happens before components initialize, so every command's handle already names the
    // rebuilt object.
    handles.RebindSubtree(mSubtree, rebuilt);
    InitializeSubtree(scene, rebuilt);
    // Clearing the snapshot makes a second Undo without a new Execute report a miss.
    mSnapshot = nullptr;
}

} // namespace Vessin
