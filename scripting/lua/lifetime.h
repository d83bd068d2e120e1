#pragma once
#include <cstdint>
#include <string>

namespace Vessin::Lua {

class TypeRecord;

// How references learn that an engine object of a type dies in place: one that lives in a pool slot
// and is destroyed by a removal or a scene load while scripts may still hold it. A reference keeps
// a stamp of its object and, whenever the epoch has moved since it last looked, asks confirm
// whether the stamped object still lives; the object's own memory is never read for that.
struct Lifetime {
    // What a reference keeps of its object to recognise it later.
    struct Stamp {
        uint64_t home = 0; // which pool holds the object
        uint32_t slot = 0;
        uint32_t generation = 0;
        int32_t objectId = -1; // the game object, for messages
        uint64_t confirmedAt = 0; // the epoch when the object was last known to live
        uint64_t reachedAt = 0; // the round in which its use was last told
    };

    // Moves whenever some object of the type may have died.
    const uint64_t* epoch = nullptr;
    // Fills the stamp of a live object; false for an object that is not tracked (one that lives
    // outside any pool).
    bool (*capture)(const void* object, Stamp& stamp) = nullptr;
    // True while the stamped object is alive and is still the one the stamp was taken of.
    bool (*confirm)(const Stamp& stamp) = nullptr;
    // Which object died, as the end of a sentence: "game object 5 was destroyed".
    std::string (*describe)(const TypeRecord& type, const Stamp& stamp) = nullptr;
    // When set, told of the first use of a live object in each round that the counter (which
    // starts above 0) numbers.
    const uint64_t* round = nullptr;
    void (*reached)(const Stamp& stamp) = nullptr;
};

} // namespace Vessin::Lua
