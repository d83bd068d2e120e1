#pragma once
#include "graphics/cameracomponent.h"

namespace Vessin {

// The cameras the scene is drawn through: the editor's own camera, the active camera and the
// live scene's camera. The two pointers point into the live scene's camera pool, which never
// moves what it holds.
class CameraSystem {
public:
    CameraSystem();
    CameraSystem(const CameraSystem&) = delete;
    CameraSystem& operator=(const CameraSystem&) = delete;

    CameraComponent* GetActiveCamera() const { return mActiveCamera; }
    // Active camera and scene camera := camera.
    void SetActiveSceneCamera(CameraComponent* camera);
    // The live scene's camera: in the first object slot whose mask has both the transform and the
    // camera bit (active or not), that object's first camera; null when there is none.
    CameraComponent* FindSceneCamera() const;

    CameraComponent* mActiveCamera = nullptr;
    CameraComponent* mSceneCamera = nullptr;
    CameraComponent mEditorCamera;
};

} // namespace Vessin
