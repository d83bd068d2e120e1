#pragma once
#include "audio/sound/soundhandle.h"

#include <vector>

namespace Vessin {

// Objects in numbered slots reached through generation-checked handles. A freed slot is taken
// again before the table grows; its generation rises so that handles to the old object fail.
template <class T, class Tag> class SlotTable {
public:
    using Handle = SoundLayerHandle<Tag>;

    explicit SlotTable(std::size_t capacity) : mCapacity(capacity) {}

    // A null handle when every slot is taken.
    Handle Add(T value)
    {
        std::size_t slot = 0;
        while (slot < mSlots.size() && mSlots[slot].used)
            ++slot;
        if (slot == mSlots.size()) {
            if (slot == mCapacity)
                return Handle{};
            mSlots.emplace_back();
        }
        Slot& entry = mSlots[slot];
        entry.value = std::move(value);
        entry.used = true;
        return Handle{static_cast<uint32_t>(slot), entry.generation};
    }

    // The live object the handle names, or null.
    T* Find(Handle handle)
    {
        if (handle.slot >= mSlots.size())
            return nullptr;
        Slot& entry = mSlots[handle.slot];
        return entry.used && entry.generation == handle.generation ? &entry.value : nullptr;
    }

    void Remove(std::size_t slot)
    {
        mSlots[slot].used = false;
        mSlots[slot].value = T();
        ++mSlots[slot].generation;
    }

    std::size_t Size() const { return mSlots.size(); }
    bool Used(std::size_t slot) const { return mSlots[slot].used; }
    T& At(std::size_t slot) { return mSlots[slot].value; }
    const T& At(std::size_t slot) const { return mSlots[slot].value; }
    Handle HandleOf(std::size_t slot) const
    {
        return Handle{static_cast<uint32_t>(slot), mSlots[slot].generation};
    }

private:
    struct Slot {
        T value{};
        uint32_t generation = 0;
        bool used = false;
    };

    std::vector<Slot> mSlots;
    std::size_t mCapacity;
};

} // namespace Vessin
