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
        if (force.duration <= force.age)
            mForces.erase(mForces.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

} // namespace Physics
} // namespace Vessin
