/*
 * Runs a scene's fixed-capacity game object pool. Create fills never-used slots in order until the
 * reserved capacity is reached. Removed ids wait in a first-in first-out queue whose ages
 * AgeFreeIds raises, and Create takes the oldest only once it is past kReuseAge. A per-slot
 * generation, sized to the whole capacity up front, tells one occupant of a slot from a later one.
 * Create, Clear and the destructor bump the global structure version.
 */
#include "objects/objectholder.h"

#include "engine/assertreport.h"
#include "objects/structureversion.h"

namespace Vessin {

// Generations cover every slot from the start, so GetGeneration answers for unused slots, and
// Clear never resets the counts.
ObjectHolder::ObjectHolder() : mGenerations(kCapacity, 0)
{
    // Reserving once, with emplace_back kept below mCapacity, is what keeps object pointers
    // stable.
    mObjects.reserve(mCapacity);
    mFreeIds.reserve(mCapacity);
    mAges.reserve(mCapacity);
}

ObjectHolder::~ObjectHolder()
{
    StructureVersion::Bump();
}

GameObject* ObjectHolder::Create()
{
    StructureVersion::Bump();
    if (mObjects.size() == mCapacity)
        AssertReport(AssertSites::kObjectPoolFull, "Pointer Invalidation. Reserve larger size!");
    if (CanReuse()) {
        const int32_t id = mFreeIds[mFreeHead++];
        // Once the last queued id is taken, the queue storage is reset so the head does not drift
        // toward the end.
        if (mFreeHead == mFreeIds.size()) {
            mFreeIds.clear();
            mAges.clear();
            mFreeHead = 0;
        }
        GameObject& object = mObjects[id];
        // Resetting to a default record drops the old occupant's name, links and component
        // pointers.
        object = GameObject();
        object.mID = id;
        ++mGenerations[id];
        return &object;
    }
    if (mObjects.size() < mCapacity) {
        mObjects.emplace_back();
        mObjects.back().mID = static_cast<int32_t>(mObjects.size() - 1);
        ++mGenerations[mObjects.size() - 1];
        return &mObjects.back();
    }
    return nullptr;
}

bool ObjectHolder::HasRoom(uint64_t count) const
{
    // With 8190 slots used, room starts at 2. Asking for 4 with queued ages 12, 11, 3 counts the
    // first two as older than 10, giving room 4, which is enough.
    uint64_t room = mCapacity - mObjects.size();
    // Ids are queued with age 0 and aged together, so the old enough ones lead the queue.
    for (std::size_t i = mFreeHead; i < mFreeIds.size() && room < count; ++i) {
        if (mAges[i] <= kReuseAge)
            break;
        ++room;
    }
    return room >= count;
}

std::vector<int32_t> ObjectHolder::Remove(int32_t id)
{
    GameObject* object = Get(id);
    if (!object || object->mState == kStateDestroyed)
        return {};
    std::vector<int32_t> freed{id};
    const std::vector<int32_t> descendants = object->Destroy();
    freed.insert(freed.end(), descendants.begin(), descendants.end());
    for (int32_t freedId : freed)
        Queue(freedId);
    return freed;
}

void ObjectHolder::Queue(int32_t id)
{
    // An id is queued at most once, so dropping the taken ones always makes room within the
    // reserved storage.
    if (mFreeIds.size() == mFreeIds.capacity() && mFreeHead > 0) {
        mFreeIds.erase(mFreeIds.begin(), mFreeIds.begin() + mFreeHead);
        mAges.erase(mAges.begin(), mAges.begin() + mFreeHead);
        mFreeHead = 0;
    }
    mFreeIds.push_back(id);
    mAges.push_back(0);
}

void ObjectHolder::AgeFreeIds()
{
    // Only ids still in the queue, from the head on, are aged.
    for (std::size_t i = mFreeHead; i < mAges.size(); ++i)
        ++mAges[i];
}

void ObjectHolder::Clear()
{
    StructureVersion::Bump();
    mObjects.clear();
    mFreeIds.clear();
    mAges.clear();
    mFreeHead = 0;
}

uint32_t ObjectHolder::GetGeneration(int32_t id) const
{
    if (id < 0 || static_cast<std::size_t>(id) >= mGenerations.size())
        return 0;
    return mGenerations[id];
}

std::vector<int32_t> ObjectHolder::GetFreeIds() const
{
    return std::vector<int32_t>(mFreeIds.begin() + mFreeHead, mFreeIds.end());
}

std::vector<int32_t> ObjectHolder::GetAges() const
{
    return std::vector<int32_t>(mAges.begin() + mFreeHead, mAges.end());
}

GameObject* ObjectHolder::Get(int32_t id)
{
    if (id < 0 || static_cast<std::size_t>(id) >= mObjects.size())
        return nullptr;
    return &mObjects[id];
}

const GameObject* ObjectHolder::Get(int32_t id) const
{
    if (id < 0 || static_cast<std::size_t>(id) >= mObjects.size())
        return nullptr;
    return &mObjects[id];
}

} // namespace Vessin
