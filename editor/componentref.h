#pragma once
#include "editor/objecthandles.h"
#include "objects/componenttypes.h"

#include <cstddef>
#include <cstdint>

namespace Vessin {

class GameObject;
class IComponent;

// A component of a live object as a command names it: the object's handle, the component's kind
// and its place among the object's components of that kind. Rebuilding an object from a snapshot
// or a file keeps those places, so the reference finds the rebuilt component; a component taken
// off outside the commands retires the references to it and moves up those behind it.
class ComponentRef {
public:
    ComponentRef() = default;
    // The reference of a component that an alive object of the live scene holds; a reference that
    // finds nothing for any other.
    static ComponentRef Of(ObjectHandles& handles, const IComponent* component);
    // The alive component named, or null.
    IComponent* Find(const ObjectHandles& handles) const;
    bool Empty() const { return mObject == ObjectHandles::kNone; }
    ObjectHandles::Handle Object() const { return mObject; }

private:
    ObjectHandles::Handle mObject = ObjectHandles::kNone;
    COMPONENT_TYPES mType = TRANSFORM;
    uint32_t mPlace = 0;
    // The object's removals outside the commands when the reference was made.
    std::size_t mRemovalsSeen = 0;
};

// Destroys that one component and takes it off the object; the kind's mask bit is cleared when no
// component of the kind is left.
void DetachComponent(GameObject& object, IComponent* component);

} // namespace Vessin
