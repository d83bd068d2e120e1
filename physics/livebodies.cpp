/*
 * Resolves object ids in the live scene's object holder; the other helpers all go through
 * LiveObject, so a missing engine, factory or object yields null or an empty name rather than a
 * null dereference.
 */
#include "physics/livebodies.h"

#include "engine/engine.h"
#include "objects/factory.h"
#include "objects/gameobject.h"

#include <iostream>

namespace Vessin {
namespace Physics {

GameObject* LiveObject(int32_t id)
{
    if (!gEngine || !gEngine->mFactory)
        return nullptr;
    return gEngine->mFactory->GetLiveScene().GetObjectHolder().Get(id);
}

RigidbodyComponent* LiveBody(int32_t id)
{
    const GameObject* object = LiveObject(id);
    return object ? object->GetComponentRigidbody() : nullptr;
}

TransformComponent* LiveTransform(int32_t id)
{
    const GameObject* object = LiveObject(id);
    return object ? object->GetComponentTransform() : nullptr;
}

const char* LiveName(int32_t id)
{
    const GameObject* object = LiveObject(id);
    // Points into the object's own name, so it is valid only while that string is unchanged.
    return object ? object->mName.c_str() : "";
}

void ReportMissingComponent(const char* operation, const char* component, int32_t id)
{
    // std::endl flushes, so each report appears at once.
    std::cout << operation << ": Received nullptr from GetComponent<" << component
              << "> when calling collision scripts for object: " << LiveName(id) << std::endl;
}

} // namespace Physics
} // namespace Vessin
