/*
 * Turns a raw address into a lasting name for the value there. The constructor searches the live
 * scene's object pool, then each component pool, and on a hit keeps the owner's handle and the
 * byte offset inside it. Find rebuilds the address from the handle on every call, and NameObject
 * reports the owning object.
 */
#include "editor/edittarget.h"

#include "editor/editorcommandsystem.h"
#include "engine/engine.h"
#include "objects/factory.h"

#include <functional>

namespace Vessin {

namespace {

// The index of the pool element holding the address, or -1. The pools' storage is one array each.
template <class Element>
std::ptrdiff_t ElementHolding(const void* address, const Element* first, std::size_t count)
{
    if (count == 0)
        return -1;
    const char* begin = reinterpret_cast<const char*>(first);
    const char* at = static_cast<const char*>(address);
    // std::less orders any two pointers, where the built-in < is unspecified for pointers into
    // different arrays.
    const std::less<const char*> before;
    // Half-open range: with 64-byte elements and count 3, an address 130 bytes in gives index 2,
    // and one 192 or more bytes in gives -1.
    if (before(at, begin) || !before(at, begin + count * sizeof(Element)))
        return -1;
    return (at - begin) / static_cast<std::ptrdiff_t>(sizeof(Element));
}

std::ptrdiff_t OffsetIn(const void* address, const void* base)
{
    return static_cast<const char*>(address) - static_cast<const char*>(base);
}

} // namespace

EditTarget::EditTarget(void* address) : mAddress(address)
{
    // With any engine part missing, the target stays named by its address.
    if (!address || !gEngine || !gEngine->mFactory || !gEngine->mEditorSystem)
        return;
    Scene& scene = gEngine->mFactory->GetLiveScene();
    ObjectHandles& handles = EditorCommands().mHandles;
    ObjectHolder& objects = scene.GetObjectHolder();
    if (objects.Size() > 0) {
        const std::ptrdiff_t slot = ElementHolding(address, objects.Get(0), objects.Size());
        if (slot >= 0) {
            GameObject* object = objects.Get(static_cast<int32_t>(slot));
            mObject = handles.Of(object);
            mOffset = OffsetIn(address, object);
            // The address lies in the pool but the object has no handle, so it names nothing.
            mKind = mObject == ObjectHandles::kNone ? Kind::Gone : Kind::ObjectField;
            return;
        }
    }
    ForEachComponentKind([&](auto kind) {
        using Class = typename decltype(kind)::Class;
        ComponentHolder<Class>& pool = scene.GetComponentHolder<Class>();
        // The lambda cannot stop the walk, so once one pool has matched, mKind is no longer
        // Address and the rest are skipped.
        if (mKind != Kind::Address || pool.Size() == 0)
            return;
        const std::ptrdiff_t slot = ElementHolding(address, &pool[0], pool.Size());
        if (slot < 0)
            return;
        // Offsets count from the base class, which is what Find gets back.
        const IComponent& component = pool[static_cast<std::size_t>(slot)];
        mComponent = ComponentRef::Of(handles, &component);
        mOffset = OffsetIn(address, &component);
        mKind = mComponent.Empty() ? Kind::Gone : Kind::ComponentField;
    });
}

bool EditTarget::NameObject(std::vector<ObjectHandles::Handle>& objects) const
{
    switch (mKind) {
    case Kind::Address:
        return false;
    case Kind::ObjectField:
        objects.push_back(mObject);
        return true;
    case Kind::ComponentField:
        objects.push_back(mComponent.Object());
        return true;
    // Gone still counts as named in the scene, but there is no object to add.
    case Kind::Gone:
        return true;
    }
    return false;
}

void* EditTarget::Find() const
{
    switch (mKind) {
    case Kind::Address:
        return mAddress;
    case Kind::ObjectField:
        if (GameObject* object = EditorCommands().mHandles.Find(mObject))
            return reinterpret_cast<char*>(object) + mOffset;
        return nullptr;
    case Kind::ComponentField:
        if (IComponent* component = mComponent.Find(EditorCommands().mHandles))
            return reinterpret_cast<char*>(component) + mOffset;
        return nullptr;
    case Kind::Gone:
        return nullptr;
    }
    return nullptr;
}

} // namespace Vessin
