/*
 * Lets editor commands name live-scene objects by slot id and generation, and keeps those names
 * valid when the objects are rebuilt. mBindings holds one binding per handle, with handle h at
 * index h - 1, so kNone (zero) never indexes it. mByObject maps an (id, generation) key back to
 * its handle, so Of gives the same handle for the same object. Bind keeps the two containers in
 * step. RebindSubtree and Reloaded move bindings onto rebuilt objects, Find rejects a slot whose
 * generation has moved on, and the per-binding removal lists let a caller turn a component's old
 * place into its current one.
 */
#include "editor/objecthandles.h"

#include "engine/engine.h"
#include "objects/factory.h"

#include <iostream>

namespace Vessin {

namespace {

constexpr int32_t kNoObject = -1;

Scene& LiveScene()
{
    return TheEngine().mFactory->GetLiveScene();
}

bool Alive(const GameObject* object)
{
    return object && object->mState != kStateDestroyed;
}

} // namespace

uint64_t ObjectHandles::Key(int32_t id, uint32_t generation)
{
    // The id fills the high 32 bits and the generation the low 32, so id 5 with generation 3 gives
    // 0x0000000500000003. Going through uint32_t stops a negative id such as -1 from
    // sign-extending over the generation.
    return (static_cast<uint64_t>(static_cast<uint32_t>(id)) << 32) | generation;
}

ObjectHandles::Handle ObjectHandles::Of(const GameObject* object)
{
    Scene& scene = LiveScene();
    // The holder must still map the id to this exact pointer, so an object that is not the one in
    // its slot gets no handle.
    if (!Alive(object) || scene.GetObjectHolder().Get(object->mID) != object)
        return kNone;
    const uint32_t generation = scene.GetObjectHolder().GetGeneration(object->mID);
    const auto known = mByObject.find(Key(object->mID, generation));
    if (known != mByObject.end())
        return known->second;
    // A placeholder binding is pushed first so Bind has a slot to index. The new handle equals the
    // new size, so the first handle issued is 1.
    mBindings.push_back({kNoObject, 0, {}});
    const Handle handle = static_cast<Handle>(mBindings.size());
    Bind(handle, object->mID, generation);
    return handle;
}

std::vector<ObjectHandles::Handle> ObjectHandles::Of(const std::vector<int32_t>& ids)
{
    std::vector<Handle> handles;
    for (int32_t id : ids)
        handles.push_back(Of(LiveScene().GetObjectHolder().Get(id)));
    return handles;
}

GameObject* ObjectHandles::Find(Handle handle) const
{
    // Handles past the end were never issued by this instance. Once this check passes, handle - 1
    // is a valid index.
    if (handle == kNone || handle > mBindings.size())
        return nullptr;
    const Binding& binding = mBindings[handle - 1];
    ObjectHolder& objects = LiveScene().GetObjectHolder();
    GameObject* object = objects.Get(binding.id);
    if (!Alive(object) || objects.GetGeneration(binding.id) != binding.generation)
        return nullptr;
    return object;
}

void ObjectHandles::Bind(Handle handle, int32_t id, uint32_t generation)
{
    Binding& binding = mBindings[handle - 1];
    const auto old = mByObject.find(Key(binding.id, binding.generation));
    // The old key is erased only if it still points at this handle, because a later Bind may have
    // given that object's key to another handle.
    if (old != mByObject.end() && old->second == handle)
        mByObject.erase(old);
    binding.id = id;
    binding.generation = generation;
    if (id != kNoObject)
        mByObject[Key(id, generation)] = handle;
}

void ObjectHandles::RebindSubtree(const std::vector<Handle>& handles,
                                  const std::vector<int32_t>& ids)
{
    ObjectHolder& objects = LiveScene().GetObjectHolder();
    const bool whole = handles.size() == ids.size();
    for (std::size_t i = 0; i < handles.size(); ++i) {
        if (handles[i] == kNone || handles[i] > mBindings.size())
            continue;
        // For example, with three handles and one id, handle 0 gets ids[0] and the other two are
        // unbound.
        if (i < ids.size() && (whole || i == 0))
            Bind(handles[i], ids[i], objects.GetGeneration(ids[i]));
        else
            Bind(handles[i], kNoObject, 0);
    }
}

std::vector<std::pair<int32_t, uint32_t>> ObjectHandles::SavedOrder() const
{
    const Scene& scene = LiveScene();
    std::vector<std::pair<int32_t, uint32_t>> order;
    for (int32_t id : scene.SavedObjectIds())
        order.emplace_back(id, scene.GetObjectHolder().GetGeneration(id));
    return order;
}

void ObjectHandles::Reloaded(const std::vector<std::pair<int32_t, uint32_t>>& order)
{
    std::unordered_map<uint64_t, int32_t> reloadedIds;
    // A file that did not come back whole cannot tell which object stands for which.
    if (LiveScene().GetObjectHolder().Size() == order.size())
        for (std::size_t i = 0; i < order.size(); ++i)
            reloadedIds[Key(order[i].first, order[i].second)] = static_cast<int32_t>(i);
    const ObjectHolder& objects = LiveScene().GetObjectHolder();
    // The reverse map is rebuilt from nothing because any binding's id may have changed.
    mByObject.clear();
    for (std::size_t i = 0; i < mBindings.size(); ++i) {
        Binding& binding = mBindings[i];
        const auto reloaded = reloadedIds.find(Key(binding.id, binding.generation));
        if (reloaded == reloadedIds.end()) {
            binding.id = kNoObject;
            binding.generation = 0;
            continue;
        }
        binding.id = reloaded->second;
        binding.generation = objects.GetGeneration(binding.id);
        // Index i holds handle i + 1, following the mBindings rule.
        mByObject[Key(binding.id, binding.generation)] = static_cast<Handle>(i + 1);
    }
}

void ObjectHandles::ComponentRemoved(const GameObject& object, COMPONENT_TYPES type, uint32_t place)
{
    const auto known =
        mByObject.find(Key(object.mID, LiveScene().GetObjectHolder().GetGeneration(object.mID)));
    // Only objects that already have a handle record removals, since an object without one has no
    // binding to hold them.
    if (known != mByObject.end())
        mBindings[known->second - 1].removals.push_back({type, place});
}

std::size_t ObjectHandles::RemovalCount(Handle handle) const
{
    return handle == kNone || handle > mBindings.size() ? 0 : mBindings[handle - 1].removals.size();
}

bool ObjectHandles::PlaceNow(Handle handle, COMPONENT_TYPES type, uint32_t& place,
                             std::size_t seen) const
{
    if (handle == kNone || handle > mBindings.size())
        return false;
    const std::vector<Removal>& removals = mBindings[handle - 1].removals;
    // Only removals after the first `seen` are applied, and each earlier one of the same type
    // moves the place up. For example, place 3 with later removals at 1 and then 0 becomes 2 and
    // then 1. A removal at the current place means the component itself is gone.
    for (std::size_t i = seen; i < removals.size(); ++i) {
        if (removals[i].type != type)
            continue;
        if (removals[i].place == place)
            return false;
        if (removals[i].place < place)
            --place;
    }
    return true;
}

void ObjectHandles::Clear()
{
    // The bindings and their removal lists are kept, so old handles stay in range but find
    // nothing, and new handles keep counting up from the old size.
    for (Binding& binding : mBindings) {
        binding.id = kNoObject;
        binding.generation = 0;
    }
    mByObject.clear();
}

void ReportMissingTarget()
{
    std::cout << "[Command System] The object or component this command was made on no longer "
                 "exists: nothing was changed."
              << std::endl;
}

} // namespace Vessin
