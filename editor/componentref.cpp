/*
 * Names a component by its owner's handle, its kind and its index among the owner's components of
 * that kind, so a command can find it again after the owner is rebuilt. Of computes that index by
 * walking the kind's list, and Find walks it again using the index that ObjectHandles::PlaceNow
 * gives for the removal count the reference recorded. DetachComponent takes one component off its
 * object, marks it destroyed, bumps the structure version and clears the kind's mask bit once no
 * component of that kind remains.
 */
#include "editor/componentref.h"

#include "objects/gameobject.h"
#include "objects/ibehavior.h"
#include "objects/scene.h"
#include "objects/structureversion.h"

#include <algorithm>

namespace Vessin {

namespace {

// Scripts are listed among the behaviours, every other kind among the components.
template <class Visit> auto WithList(const GameObject& object, COMPONENT_TYPES type, Visit visit)
{
    // Scripts live in mBehaviors and every other kind in mComponents, so both walks and erases
    // pick the list from the type.
    return type == SCRIPT ? visit(object.mBehaviors) : visit(object.mComponents);
}

template <class List> bool HasType(const List& list, COMPONENT_TYPES type)
{
    return std::any_of(list.begin(), list.end(),
                       [type](const IComponent* listed) { return listed->GetType() == type; });
}

template <class List> bool Erase(List& list, IComponent* component)
{
    const auto entry = std::find(list.begin(), list.end(), component);
    if (entry == list.end())
        return false;
    list.erase(entry);
    return true;
}

} // namespace

ComponentRef ComponentRef::Of(ObjectHandles& handles, const IComponent* component)
{
    ComponentRef ref;
    // A null, scene-less or destroyed component gives the empty reference, which Find resolves to
    // null.
    if (!component || !component->mOwnerScene || component->mState == kStateDestroyed)
        return ref;
    const GameObject* owner = component->mOwnerScene->GetObjectHolder().Get(component->mOwnerID);
    const ObjectHandles::Handle handle = handles.Of(owner);
    if (handle == ObjectHandles::kNone)
        return ref;
    const COMPONENT_TYPES type = component->GetType();
    // place counts same-kind entries ahead of the component. For [Sprite, Script, Sprite*], the
    // starred sprite has place 1.
    uint32_t place = 0;
    const bool listed = WithList(*owner, type, [&](const auto& list) {
        for (const IComponent* entry : list) {
            if (entry == component)
                return true;
            if (entry->GetType() == type)
                ++place;
        }
        return false;
    });
    if (!listed)
        return ref;
    ref.mObject = handle;
    ref.mType = type;
    ref.mPlace = place;
    // The owner's removal count is recorded so Find can account for removals made outside the
    // commands since then.
    ref.mRemovalsSeen = handles.RemovalCount(handle);
    return ref;
}

IComponent* ComponentRef::Find(const ObjectHandles& handles) const
{
    const GameObject* owner = handles.Find(mObject);
    uint32_t wanted = mPlace;
    // PlaceNow may change wanted to account for later removals, or refuse, in which case nothing
    // is found.
    if (!owner || !handles.PlaceNow(mObject, mType, wanted, mRemovalsSeen))
        return nullptr;
    return WithList(*owner, mType, [this, wanted](const auto& list) -> IComponent* {
        uint32_t place = 0;
        for (IComponent* entry : list) {
            if (entry->GetType() != mType)
                continue;
            if (place++ == wanted)
                return entry->mState == kStateDestroyed ? nullptr : entry;
        }
        return nullptr;
    });
}

void DetachComponent(GameObject& object, IComponent* component)
{
    if (!component)
        return;
    const COMPONENT_TYPES type = component->GetType();
    const bool detached =
        type == SCRIPT ? Erase(object.mBehaviors, component) : Erase(object.mComponents, component);
    // A component not on the object is left alone: no version bump and no state change.
    if (!detached)
        return;
    StructureVersion::Bump();
    component->mState = kStateDestroyed;
    // The bit is cleared only when neither list holds the kind, since the kind is checked in both.
    if (!HasType(object.mComponents, type) && !HasType(object.mBehaviors, type))
        object.mComponentMask.reset(type);
}

} // namespace Vessin
