#pragma once
#include "physics/force.h"
#include "scripting/lua/scriptbudget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vessin {
namespace Physics {

// The timed forces on the live scene's bodies, in the order they were added. Each remembers which
// object its id named when it was added: once that object is gone or its slot holds another one,
// the force is dropped instead of pushing a stranger.
class ForceManager {
public:
    // Only scripts add forces, and a force can outlive any step, so the list's room counts
    // against the script memory limit: past it, AddForce throws (as Charge::Take) and adds nothing.
    void AddForce(Force force);
    // Applies every force as an impulse through its target body, then ages them all and removes
    // those whose time is up. A target without a body only ages the force.
    void Update(float dt);

    std::size_t Size() const { return mForces.size(); }
    const Force& operator[](std::size_t i) const { return mForces[i].force; }

private:
    struct Timed {
        Force force;
        uint32_t generation;
    };

    // The force's share of its full impulse at its age.
    static float Fade(const Force& force);
    bool TargetGone(const Timed& timed) const;

    std::vector<Timed> mForces;
    // The room of mForces.
    Lua::ScriptBudget::Charge mKept;
};

} // namespace Physics
} // namespace Vessin
