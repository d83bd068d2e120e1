#include "physics/livebodies.h"

#include "engine/engine.h"
#include "objects/factory.h"
#include "objects/gameobject.h"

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
    return object ? object->mName.c_str() : "";
}

} // namespace Physics
} // namespace Vessin
