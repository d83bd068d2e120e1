#pragma once
#include <cstdint>

namespace Vessin {

class GameObject;
class RigidbodyComponent;
class TransformComponent;

namespace Physics {

// The live scene's object of that id (destroyed ones included), or null without an engine, a
// factory or such a slot.
GameObject* LiveObject(int32_t id);
// Its first rigid body and its first transform, or null.
RigidbodyComponent* LiveBody(int32_t id);
TransformComponent* LiveTransform(int32_t id);
// The object's name for a report; empty when there is no such object.
const char* LiveName(int32_t id);
// "<operation>: Received nullptr from GetComponent<<component>> when calling collision scripts
// for object: <name of the object>" on the standard output.
void ReportMissingComponent(const char* operation, const char* component, int32_t id);

} // namespace Physics
} // namespace Vessin
