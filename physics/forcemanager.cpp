#include "physics/forcemanager.h"

#include "engine/engine.h"
#include "objects/factory.h"
#include "objects/gameobject.h"
#include "physics/livebodies.h"
#include "physics/rigidbodycomponent.h"

#include <algorithm>

namespace Vessin {
namespace Physics {

namespace {

uint32_t LiveGeneration(int32_t id)
{
    if (!gEngine || !gEngine->mFactory)
        return 0;
    return gEngine->mFactory->GetLiveScene().GetObjectHolder().GetGeneration(id);
}

} // namespace

void ForceManager::AddForce(Force force)
{
    if (mForces.size() == mForces.capacity()) {
        const std::size_t room = std::max<std::size_t>(16, 2 * mForces.capacity());
        auto more = Lua::ScriptBudget::Charge::Take((room - mForces.capacity()) * sizeof(Timed),
                                                    "ForceManager.AddForce");
        mForces.reserve(room);
        mKept.Add(std::move(more));
    }
    const uint32_t generation = LiveGeneration(force.objectID);
    mForces.push_back({std::move(force), generation});
}

float ForceManager::Fade(const Force& force)
{
    if (force.fadeIn > 0.0f && force.age < force.fadeIn)
        return force.age / force.fadeIn;
    // Without a positive fade-out there is nothing to ramp down over (and nothing to divide by).
    const float remaining = force.duration - force.age;
    if (force.fadeOut > 0.0f && remaining < force.fadeOut)
        return std::max(remaining, 0.0f) / force.fadeOut;
    return 1.0f;
}

bool ForceManager::TargetGone(const Timed& timed) const
{
    const GameObject* target = LiveObject(timed.force.objectID);
    return !target || target->mState == kStateDestroyed ||
           LiveGeneration(timed.force.objectID) != timed.generation;
}

namespace {

// A tenth of a step: above the float error of summing steps for durations up to minutes, and
// below any fraction of a step a script would mean.
constexpr float kAgeTolerance = 0.1f;

} // namespace

void ForceManager::Update(float dt)
{
    mForces.erase(std::remove_if(mForces.begin(), mForces.end(),
                                 [this](const Timed& timed) { return TargetGone(timed); }),
                  mForces.end());
    for (const Timed& timed : mForces) {
        const Force& force = timed.force;
        if (RigidbodyComponent* body = LiveBody(force.objectID)) {
            const Math::Vector2D impulse = force.force * dt * Fade(force);
            body->ApplyAngularImpulse(impulse, force.point);
        }
    }
    // Aged from the last to the first, as a removal keeps the order of the rest.
    for (std::size_t i = mForces.size(); i-- > 0;) {
        Force& force = mForces[i].force;
        force.age += dt;
        // Ages summed step by step in floats fall just short of a whole number of steps (60 steps
        // of 1/60 sum to 0.9999997), which would buy the force one more step than its duration.
        if (force.duration - force.age <= dt * kAgeTolerance)
            mForces.erase(mForces.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

} // namespace Physics
} // namespace Vessin
