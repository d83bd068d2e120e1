#pragma once
#include "engine/assertreport.h"
#include "objects/icomponent.h"
#include "objects/structureversion.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <vector>

namespace Vessin {

// A scene's pool of one component class. Its storage is reserved once for the whole capacity and
// never grows beyond it, so components never move and pointers to them stay valid. A destroyed
// slot is reused only after the next RebuildFreeSlots has listed it, lowest index first.
template <class T> class ComponentHolder {
public:
    static constexpr uint64_t kCapacity = 4096;

    ComponentHolder() : mGenerations(kCapacity, 0)
    {
        mElements.reserve(mCapacity);
        mFreeSlots.reserve(mCapacity);
    }

    // A new default component, or null when every slot is in use.
    T* Create()
    {
        if (mElements.size() == mCapacity)
            AssertReport(AssertSites::kComponentPoolFull,
                         "Pointer Invalidation. Reserve larger size!");
        if (!mFreeSlots.empty()) {
            const int32_t index = mFreeSlots.back();
            T* slot = &mElements[index];
            mFreeSlots.pop_back();
            // A reference kept to the slot's old component must look again before its next use.
            StructureVersion::Bump();
            slot->~T();
            ++mGenerations[index];
            return new (slot) T();
        }
        if (mElements.size() < mCapacity) {
            mElements.emplace_back();
            ++mGenerations[mElements.size() - 1];
            return &mElements.back();
        }
        return nullptr;
    }

    // Whether that many Creates in a row would each hand out a component: listed free slots and
    // slots never used.
    bool HasRoom(uint64_t count = 1) const
    {
        return mFreeSlots.size() + (mCapacity - mElements.size()) >= count;
    }

    // Lists every destroyed slot, highest first, so that Create takes the lowest one first.
    void RebuildFreeSlots()
    {
        mFreeSlots.clear();
        for (std::size_t i = mElements.size(); i-- > 0;)
            if (mElements[i].mState == kStateDestroyed)
                mFreeSlots.push_back(static_cast<int32_t>(i));
    }

    // Destroys every component in place; the storage stays reserved.
    void Clear()
    {
        StructureVersion::Bump();
        mElements.clear();
        mFreeSlots.clear();
    }

    std::size_t Size() const { return mElements.size(); }
    // True when the pointer names one of the pool's slots in use; it is not read.
    bool Contains(const T* component) const
    {
        const std::less<const T*> before;
        return !mElements.empty() && !before(component, mElements.data()) &&
               before(component, mElements.data() + mElements.size());
    }
    // The slot of a component that Contains.
    std::size_t SlotOf(const T* component) const
    {
        return static_cast<std::size_t>(component - mElements.data());
    }
    // How many components the slot has held so far, clears included: a slot kept together with
    // its generation names one component, never a later one. 0 outside the capacity.
    uint32_t GetGeneration(std::size_t slot) const
    {
        return slot < mGenerations.size() ? mGenerations[slot] : 0;
    }
    T& operator[](std::size_t slot) { return mElements[slot]; }
    const T& operator[](std::size_t slot) const { return mElements[slot]; }
    const std::vector<int32_t>& GetFreeSlots() const { return mFreeSlots; }
    uint64_t GetCapacity() const { return mCapacity; }

    ComponentHolder(const ComponentHolder&) = delete;
    ComponentHolder& operator=(const ComponentHolder&) = delete;

private:
    std::vector<T> mElements;
    std::vector<int32_t> mFreeSlots;
    uint64_t mCapacity = kCapacity;
    std::vector<uint32_t> mGenerations;
};

} // namespace Vessin
