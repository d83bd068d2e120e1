#pragma once
#include "objects/icomponent.h"

#include <string>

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

    std::string Name;
};

} // namespace Vessin
