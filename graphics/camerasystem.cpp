/*
 * Chooses and steers the camera the scene is drawn through, which is either the editor camera
 * owned here or a camera component of the live scene. Each Update checks a scene camera against
 * the live scene through IsLiveSceneCamera, and when that fails it falls back to the first live
 * scene camera or else the editor camera. It then copies the owner's transform position and
 * applies the pending turn. FindCamera is the shared slot search that FindSceneCamera and
 * FindSceneCameraByName filter.
 */
#include "graphics/camerasystem.h"

#include "engine/engine.h"
#include "engine/profilescope.h"
#include "objects/factory.h"

#include <algorithm>
#include <iostream>

namespace Vessin {

namespace {

// The live scene's first camera among the objects that pass the test, by the rule of
// FindSceneCamera.
template <class Test> CameraComponent* FindCamera(Test test)
{
    if (!gEngine || !gEngine->mFactory)
        return nullptr;
    const ObjectHolder& objects = gEngine->mFactory->GetLiveScene().GetObjectHolder();
    for (std::size_t id = 0; id < objects.Size(); ++id) {
        // Objects are taken in slot order, and the first one that passes both mask bits and the
        // test ends the search.
        const GameObject& object = *objects.Get(static_cast<int32_t>(id));
        if (!object.mComponentMask.test(TRANSFORM) || !object.mComponentMask.test(CAMERA) ||
            !test(object))
            continue;
        for (IComponent* component : object.mComponents)
            if (component->GetType() == CAMERA)
                return static_cast<CameraComponent*>(component);
        // An object whose mask claims a camera but whose component list holds none ends the search
        // with null; later objects are not tried.
        return nullptr;
    }
    return nullptr;
}

} // namespace

CameraSystem::CameraSystem() : mActiveCamera(&mEditorCamera)
{
    // The editor camera views 16 by 9 units.
    mEditorCamera.mWidth = 16.0f;
    mEditorCamera.mHeight = 9.0f;
}

void CameraSystem::Init()
{
    std::cout << "[Graphics][Camera] Initializing!" << std::endl;
    mEditorCamera.UpdateVectors();
}

void CameraSystem::Update(float dt)
{
    ProfileScope scope("Camera System");
    // A scene camera is checked before each use because its object may have been destroyed or the
    // scene replaced since the last update; the editor camera needs no check.
    if (mActiveCamera != &mEditorCamera && !IsLiveSceneCamera(mActiveCamera)) {
        CameraComponent* replacement = LiveSceneCamera();
        // The scene camera follows the replacement, null included.
        mSceneCamera = replacement;
        mActiveCamera = replacement ? replacement : &mEditorCamera;
    }
    if (mActiveCamera == &mEditorCamera) {
        // The editor camera keeps its own position and only turns.
        Turn(mEditorCamera, dt);
        return;
    }
    const GameObject* owner = mActiveCamera->GetOwner();
    TransformComponent* transform = owner->GetComponentTransform();
    // A camera object without a transform neither moves nor turns this update, and its rates stay
    // pending.
    if (!transform)
        return;
    mActiveCamera->position = transform->position;
    Turn(*mActiveCamera, dt);
}

void CameraSystem::Turn(CameraComponent& camera, float dt)
{
    // For example, yawRate 1 at dt 0.5 adds 1 x 30 x 0.5 = 15 degrees of yaw.
    camera.fieldOfView = std::clamp(camera.fieldOfView, 1.0f, 45.0f);
    camera.yaw += camera.yawRate * 30.0f * dt;
    camera.pitch += camera.pitchRate * 30.0f * dt;
    camera.UpdateVectors();
    // Zeroed, so a rate set once turns the camera for one update only.
    camera.yawRate = 0.0f;
    camera.pitchRate = 0.0f;
}

void CameraSystem::ResetToEditorCamera()
{
    mActiveCamera = &mEditorCamera;
}

void CameraSystem::SetActiveSceneCamera(CameraComponent* camera)
{
    if (!camera) {
        std::cout << "[Graphics][Camera] SetActiveSceneCamera: no camera given; the active camera "
                     "stays."
                  << std::endl;
        return;
    }
    if (!IsLiveSceneCamera(camera)) {
        std::cout << "[Graphics][Camera] SetActiveSceneCamera: the camera belongs to no object of "
                     "the scene; the active camera stays."
                  << std::endl;
        return;
    }
    mActiveCamera = camera;
    mSceneCamera = camera;
}

CameraComponent* CameraSystem::FindSceneCamera() const
{
    return FindCamera([](const GameObject&) { return true; });
}

CameraComponent* CameraSystem::FindSceneCameraByName(const std::string& name) const
{
    return FindCamera([&](const GameObject& object) { return object.mName == name; });
}

bool CameraSystem::IsLiveSceneCamera(const CameraComponent* camera)
{
    if (!camera || !gEngine || !gEngine->mFactory)
        return false;
    Scene& live = gEngine->mFactory->GetLiveScene();
    // Pool membership is tested first, and only after it passes is the pointer read through.
    if (!live.GetComponentHolder<CameraComponent>().Contains(camera))
        return false;
    const GameObject* owner = camera->GetOwner();
    // Either side marked destroyed, or a component of another scene, does not count as live.
    if (camera->mState == kStateDestroyed || camera->mOwnerScene != &live || !owner ||
        owner->mState == kStateDestroyed)
        return false;
    const auto& components = owner->mComponents;
    // The owner must still list this component, so one detached from its object is not live.
    return std::find(components.begin(), components.end(), camera) != components.end();
}

CameraComponent* CameraSystem::LiveSceneCamera() const
{
    // The first camera found may still fail the liveness test, and then there is no replacement.
    CameraComponent* camera = FindSceneCamera();
    return IsLiveSceneCamera(camera) ? camera : nullptr;
}

} // namespace Vessin
