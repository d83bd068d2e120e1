#pragma once
#include "objects/gameobject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vessin {

// A scene's pool of game objects; an object's id is its slot index. The storage is reserved once
// and never grows, so objects never move. A removed id waits in a first-in first-out queue and is
// handed out again only once it has aged past 10 factory passes, so that an id a script or the
// editor still holds does not name a new object at once.
class ObjectHolder {
public:
    static constexpr uint64_t kCapacity = 8192;
    static constexpr int32_t kReuseAge = 10;

    ObjectHolder();
    ~ObjectHolder();

    // A new default object with its id set, or null when no slot can be had.
    GameObject* Create();
    // Whether that many Creates in a row would each hand out an object: slots never used and
    // queued ids old enough.
    bool HasRoom(uint64_t count = 1) const;
    // Destroys the object with its subtree and queues every id it destroyed, the given one first.
    // Returns those ids; nothing for an id outside the slots or an object already destroyed.
    std::vector<int32_t> Remove(int32_t id);
    // One more factory pass for every queued id.
    void AgeFreeIds();
    // Destroys every object in place and empties the pool and the queue; the storage stays.
    void Clear();

    // The object in that slot (destroyed ones included), or null outside the slots.
    GameObject* Get(int32_t id);
    const GameObject* Get(int32_t id) const;
    std::size_t Size() const { return mObjects.size(); }
    // The queued ids, oldest first, and their ages.
    std::vector<int32_t> GetFreeIds() const;
    std::vector<int32_t> GetAges() const;
    uint64_t GetCapacity() const { return mCapacity; }
    // How many objects the slot has held so far, clears included: an id kept together with its
    // generation names one object, never a later one in the same slot. 0 outside the capacity.
    uint32_t GetGeneration(int32_t id) const;

    ObjectHolder(const ObjectHolder&) = delete;
    ObjectHolder& operator=(const ObjectHolder&) = delete;

private:
    void Queue(int32_t id);
    // The oldest queued id has aged enough to be handed out again.
    bool CanReuse() const { return mFreeHead < mFreeIds.size() && mAges[mFreeHead] > kReuseAge; }

    std::vector<GameObject> mObjects;
    // The queue is [mFreeHead, end): taking the oldest id moves the head instead of the rest.
    std::vector<int32_t> mFreeIds;
    uint64_t mCapacity = kCapacity;
    std::vector<int32_t> mAges;
    std::size_t mFreeHead = 0;
    std::vector<uint32_t> mGenerations;
};

} // namespace Vessin
