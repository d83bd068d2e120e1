// The game objects scripts have reached through their references, for whoever must know what a
// script may have changed.
#pragma once
#include <cstdint>
#include <vector>

namespace Vessin {

// Every use of a reference to a game object or a component, or to a member of one, notes the
// object's id: reading and writing alike, so an object a script changed is always among them.
// Ids are noted whatever scene the object lives in, each once until taken.
class ReachedObjects {
public:
    static void Note(int32_t id);
    // The ids noted since the last call; from now on every reference notes its object again.
    static std::vector<int32_t> Take();
    // Moves at every Take: a reference notes its object once a round.
    static const uint64_t* Round() { return &sRound; }

private:
    static inline uint64_t sRound = 1;
    static inline std::vector<int32_t> sIds;
    // By id: noted this round.
    static inline std::vector<bool> sNoted;
};

} // namespace Vessin
