#include "graphics/camerasystem.h"

#include "engine/engine.h"
#include "objects/factory.h"

namespace Vessin {

CameraSystem::CameraSystem() : mActiveCamera(&mEditorCamera) {}

void CameraSystem::SetActiveSceneCamera(CameraComponent* camera)
{
    mActiveCamera = camera;
    mSceneCamera = camera;
}

CameraComponent* CameraSystem::FindSceneCamera() const
{
    if (!gEngine || !gEngine->mFactory)
        return nullptr;
    const ObjectHolder& objects = gEngine->mFactory->GetLiveScene().GetObjectHolder();
    for (std::size_t id = 0; id < objects.Size(); ++id) {
        const GameObject& object = *objects.Get(static_cast<int32_t>(id));
        if (!object.mComponentMask.test(TRANSFORM) || !object.mComponentMask.test(CAMERA))
            continue;
        for (IComponent* component : object.mComponents)
            if (component->GetType() == CAMERA)
                return static_cast<CameraComponent*>(component);
        return nullptr;
    }
    return nullptr;
}

} // namespace Vessin
