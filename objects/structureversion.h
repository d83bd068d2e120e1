#pragma once
#include <cstdint>

namespace Vessin {

// Counts the changes to what the per-step sweeps walk: objects created, destroyed or cleared,
// components attached or taken off, scripts loaded or silenced. A sweep that keeps what it
// gathered from the objects may use it for as long as the count stays the same, so code that
// writes an object's active flag, state, behaviour list or component mask directly must call
// Bump itself.
class StructureVersion {
public:
    using Listener = void (*)();

    static uint64_t Current() { return sCount; }
    // The count itself, for readers that compare it often.
    static const uint64_t* Counter() { return &sCount; }
    static void Bump()
    {
        ++sCount;
        if (sListener)
            sListener();
    }
    // Called on every bump from now on; null for none. Returns the listener it replaces.
    static Listener SetListener(Listener listener);

private:
    static inline uint64_t sCount = 0;
    static inline Listener sListener = nullptr;
};

} // namespace Vessin
