#pragma once
#include <cstdint>

namespace Vessin {

class GameObject;
class IComponent;
class Scene;

// Commands keep objects by pointer or id for as long as they stay on a history. A slot can be
// handed to a new object meanwhile, so a command also keeps the slot's generation and touches the
// object only while the slot still holds that one, alive.

// The generation of the object's slot in its scene; 0 for null or an object of no scene.
uint32_t SlotGeneration(const GameObject* object);
// True when the object is alive and its slot still holds the object of that generation.
bool IsSameObject(const GameObject* object, uint32_t generation);
// The object of that id and generation, alive, or null.
GameObject* LiveObject(Scene& scene, int32_t id, uint32_t generation);
// Destroys that one component and takes it off the object; the type's mask bit is cleared when no
// component of the type is left.
void DetachComponent(GameObject& object, IComponent* component);

} // namespace Vessin
