#pragma once
#include "engine/assertreport.h"
#include "engine/memory/poolallocator.h"

#include <map>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace Vessin {

// The layout every subscriber record has: a virtual table, the subscriber and its member function.
struct SubscriberRecordShape {
    virtual ~SubscriberRecordShape() = default;
    void* object;
    void (SubscriberRecordShape::*handler)();
};

// The subscriber records of an event hub: each in a block of the table's own pool, filed under the
// exact type of its event, the records of one type in subscription order. A record is never
// withdrawn before Clear.
template <class Holder> class SubscriberTable {
public:
    using Records = std::multimap<const std::type_info*, Holder*>;
    static constexpr std::size_t kChunkSize = sizeof(SubscriberRecordShape);

    // Room for count records; owner names the hub in the report of a full pool.
    SubscriberTable(std::size_t count, const char* owner)
        : mPool(count * kChunkSize, kChunkSize), mOwner(owner)
    {
    }
    ~SubscriberTable() { Clear(); }
    SubscriberTable(const SubscriberTable&) = delete;
    SubscriberTable& operator=(const SubscriberTable&) = delete;

    // Files a record built from the arguments under E; refused with a report when the pool is full.
    template <class E, class Record, class... Args> void Add(Args&&... args)
    {
        static_assert(std::is_base_of_v<Holder, Record>,
                      "a subscriber record derives from the holder");
        static_assert(sizeof(Record) <= kChunkSize, "subscriber record outgrows its chunk");
        static_assert(kChunkSize % alignof(Record) == 0, "subscriber chunks misalign records");
        void* block = mPool.Allocate(kChunkSize, alignof(Record));
        if (!block) {
            AssertReport(mOwner, __LINE__, "Subscriber pool is full. Subscription refused.");
            return;
        }
        // multimap::insert places a record after those already filed under its key.
        mRecords.insert({&typeid(E), new (block) Record(std::forward<Args>(args)...)});
    }

    // The records filed under E, in subscription order.
    template <class E>
    std::pair<typename Records::const_iterator, typename Records::const_iterator> Of() const
    {
        return mRecords.equal_range(&typeid(E));
    }

    std::size_t Count(const std::type_info& type) const { return mRecords.count(&type); }
    const Records& GetRecords() const { return mRecords; }

    // Destroys every record and gives its block back to the pool.
    void Clear()
    {
        for (auto& [type, holder] : mRecords) {
            holder->~Holder();
            mPool.Deallocate(holder);
        }
        mRecords.clear();
    }

private:
    PoolAllocator mPool;
    Records mRecords;
    const char* mOwner;
};

} // namespace Vessin
