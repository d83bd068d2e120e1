#pragma once
#include "editor/componentref.h"
#include "editor/objecthandles.h"

#include <cstddef>
#include <vector>

namespace Vessin {

// Where a value edit writes. A field of an alive object of the live scene, or of one of its
// components, is named through the object's handle and the field's offset, so the edit reaches the
// same field once the object was rebuilt. A value that does not live in the scene's pools (such as
// animation data) is named by its address. An address inside the pools that belongs to no alive
// object names nothing.
class EditTarget {
public:
    explicit EditTarget(void* address);
    // Where the value is now; null when there was no address or the object or component is gone.
    void* Find() const;
    // True when the value was named in the scene rather than by its address: a null Find then
    // means it is gone.
    bool InScene() const { return mKind != Kind::Address; }
    // Adds the object the value belongs to; false for a value named by its address, which may
    // belong to anything.
    bool NameObject(std::vector<ObjectHandles::Handle>& objects) const;

private:
    enum class Kind { Address, ObjectField, ComponentField, Gone };

    Kind mKind = Kind::Address;
    void* mAddress = nullptr;
    ObjectHandles::Handle mObject = ObjectHandles::kNone;
    ComponentRef mComponent;
    std::ptrdiff_t mOffset = 0;
};

} // namespace Vessin
