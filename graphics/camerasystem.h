#pragma once
#include "graphics/cameracomponent.h"

#include <string>

namespace Vessin {

// The cameras the scene is drawn through: the editor's own camera, the active camera and the
// live scene's camera. The two pointers point into the live scene's camera pool, which never
// moves what it holds; the update checks them against that pool before it follows one.
class CameraSystem {
public:
    CameraSystem();
    CameraSystem(const CameraSystem&) = delete;
    CameraSystem& operator=(const CameraSystem&) = delete;

    // Prints the start line and points the editor camera along its yaw and pitch.
    void Init();
    // Turns the active camera by its pending rates; a scene camera first takes its object's
    // position. An active camera whose object is gone is replaced first (FindSceneCamera, else
    // the editor camera).
    void Update(float dt);

    CameraComponent* GetActiveCamera() const { return mActiveCamera; }
    // Active camera := the editor camera; the scene camera stays.
    void ResetToEditorCamera();
    // Active camera and scene camera := camera. Null and a camera of no live scene object are
    // refused with a message; the current camera stays.
    void SetActiveSceneCamera(CameraComponent* camera);
    // The live scene's camera: in the first object slot whose mask has both the transform and the
    // camera bit (active or not), that object's first camera; null when there is none.
    CameraComponent* FindSceneCamera() const;
    // The same among the objects of exactly that name.
    CameraComponent* FindSceneCameraByName(const std::string& name) const;
    // True when the camera is a live component of a live object of the live scene. Never reads
    // through a pointer that is not in the live scene's camera pool.
    static bool IsLiveSceneCamera(const CameraComponent* camera);

    CameraComponent* mActiveCamera = nullptr;
    CameraComponent* mSceneCamera = nullptr;
    CameraComponent mEditorCamera;

private:
    // Steps the field-of-view clamp and the pending yaw and pitch of the camera.
    static void Turn(CameraComponent& camera, float dt);
    // The scene camera that replaces a lost one: FindSceneCamera when it is live, else null.
    CameraComponent* LiveSceneCamera() const;
};

} // namespace Vessin
