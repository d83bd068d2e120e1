/*
 * Checks that an object pointer still stands for the slot generation it was taken with, and takes
 * components off an object by hand. IsSameObject and LiveObject accept an object only while it is
 * not destroyed and its slot's generation matches. DetachComponent removes a component from the
 * list its kind lives in, bumps the structure version and marks the component destroyed. It clears
 * the kind's mask bit once no other component of that kind remains.
 */
#include "editor/objectslot.h"

#include "objects/ibehavior.h"
#include "objects/scene.h"
#include "objects/structureversion.h"

#include <algorithm>

namespace Vessin {

uint32_t SlotGeneration(const GameObject* object)
{
    // An object with no scene reports generation 0.
    if (!object || !object->mScene)
        return 0;
    return object->mScene->GetObjectHolder().GetGeneration(object->mID);
}

bool IsSameObject(const GameObject* object, uint32_t generation)
{
    return object && object->mState != kStateDestroyed && SlotGeneration(object) == generation;
}

GameObject* LiveObject(Scene& scene, int32_t id, uint32_t generation)
{
    GameObject* object = scene.GetObjectHolder().Get(id);
    return IsSameObject(object, generation) ? object : nullptr;
}

namespace {
template <class List> bool Erase(List& list, IComponent* component)
{
    const auto entry = std::find(list.begin(), list.end(), component);
    if (entry == list.end())
        return false;
    list.erase(entry);
    return true;
}

template <class List> bool HasType(const List& list, COMPONENT_TYPES type)
{
    return std::any_of(list.begin(), list.end(),
                       [type](const IComponent* listed) { return listed->GetType() == type; });
}
} // namespace

void DetachComponent(GameObject& object, IComponent* component)
{
    if (!component)
        return;
    const COMPONENT_TYPES type = component->GetType();
    // Scripts live in mBehaviors and every other kind in mComponents. A component found in neither
    // leaves the object untouched.
    const bool detached =
        type == SCRIPT ? Erase(object.mBehaviors, component) : Erase(object.mComponents, component);
    if (!detached)
        return;
    StructureVersion::Bump();
    component->mState = kStateDestroyed;
    if (!HasType(object.mComponents, type) && !HasType(object.mBehaviors, type))
        object.mComponentMask.reset(type);
}

} // namespace Vessin
