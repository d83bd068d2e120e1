#pragma once
#include "objects/icomponent.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace Vessin {

namespace Collision {
struct Manifold;
}

// A component with a name and the script hooks; an object keeps its behaviours in a list of
// their own. Every hook does nothing here.
class IBehavior : public IComponent {
public:
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update(float) {}
    virtual void PausedUpdate(float) {}
    virtual void LateUpdate(float) {}
    virtual void onCollisionEnter2D(GameObject*, float, Collision::Manifold*) {}
    virtual void onCollisionStay2D(GameObject*, float, Collision::Manifold*) {}
    virtual void onCollisionExit2D(GameObject*, float, Collision::Manifold*) {}
    virtual void onTriggerEnter2D(GameObject*, float, Collision::Manifold*) {}
    virtual void onTriggerStay2D(GameObject*, float, Collision::Manifold*) {}
    virtual void onTriggerExit2D(GameObject*, float, Collision::Manifold*) {}
    // The UI system's mouse hooks, in the order it calls them within a step.
    virtual void OnMouseEnter() {}
    virtual void OnMouseOver() {}
    virtual void OnMouseExit() {}
    virtual void OnMouseDown() {}
    virtual void OnMouseDrag() {}
    virtual void OnMouseUp() {}

    std::string Name;
};

// Calls visit on every behaviour of the list as it was when the call began, skipping those
// destroyed meanwhile: a hook may add or remove behaviours and objects while the loop runs, and
// destroyed components stay readable in their pools.
template <class Visit> void ForEachBehavior(const std::vector<IBehavior*>& behaviors, Visit visit)
{
    // Objects rarely have more than a few scripts; the copy then needs no allocation.
    constexpr std::size_t kInline = 8;
    IBehavior* inlineCopy[kInline];
    std::vector<IBehavior*> heapCopy;
    IBehavior* const* snapshot = inlineCopy;
    const std::size_t count = behaviors.size();
    if (count <= kInline) {
        std::copy(behaviors.begin(), behaviors.end(), inlineCopy);
    } else {
        heapCopy = behaviors;
        snapshot = heapCopy.data();
    }
    for (std::size_t i = 0; i < count; ++i)
        if (snapshot[i]->mState != kStateDestroyed)
            visit(*snapshot[i]);
}

} // namespace Vessin
