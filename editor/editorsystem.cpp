#include "editor/editorsystem.h"

#include "editor/editorevents.h"
#include "engine/engine.h"
#include "engine/input/inputsystem.h"
#include "engine/profilescope.h"
#include "graphics/animationsystem.h"
#include "graphics/graphicssystem.h"
#include "objects/factory.h"
#include "scripting/scriptsystem.h"

#include <filesystem>
#include <iostream>
#include <system_error>

namespace Vessin {

namespace {
constexpr int kKeyF4 = 115;
} // namespace

const std::string EditorSystem::kPlaySnapshotPath = "temp/tmp_editor_saved.scene";

EditorSystem::EditorSystem()
    : windowsManager(std::make_unique<EditorWindowsManager>()),
      eventManager(std::make_unique<EditorEventManager>())
{
}

EditorSystem::~EditorSystem()
{
    eventManager.reset();
    windowsManager.reset();
}

void EditorSystem::Update()
{
    ProfileScope scope("Editor System");
    if (!gEngine || gEngine->mIsGameMode)
        return;
    // A step lasts the rest of the pass in which it was asked for, drawn or not.
    step = false;
    if (gEngine->mInputSystem && gEngine->mInputSystem->KeyTriggered(kKeyF4))
        uiVisible = !uiVisible;
    if (!uiVisible)
        return;
    windowsManager->Update();
}

bool EditorSystem::Play()
{
    Scene& live = gEngine->mFactory->GetLiveScene();
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(kPlaySnapshotPath).parent_path(),
                                        error);
    if (!live.Save(kPlaySnapshotPath)) {
        std::cerr << "[Editor][ERROR] Play refused: the scene could not be saved to "
                  << kPlaySnapshotPath << ", so Stop could not restore it." << std::endl;
        return false;
    }
    gEngine->mScriptSystem->StartScripts();
    CameraSystem& cameras = gEngine->mGraphicsSystem->mCameraSystem;
    if (CameraComponent* sceneCamera = cameras.FindSceneCamera())
        cameras.SetActiveSceneCamera(sceneCamera);
    live.InitializeComponents();
    playing = true;
    eventManager->Dispatch(EditorPlay{});
    return true;
}

void EditorSystem::Stop()
{
    gEngine->mScriptSystem->scriptsRunning = false;
    gEngine->mFactory->ClearTimedRemovals();
    gEngine->mFactory->GetLiveScene().Load(kPlaySnapshotPath);
    gEngine->mAnimationSystem->steppedOnce = false;
    CameraSystem& cameras = gEngine->mGraphicsSystem->mCameraSystem;
    cameras.mActiveCamera = &cameras.mEditorCamera;
    playing = false;
    eventManager->Dispatch(EditorStop{});
    gEngine->mGraphicsSystem->ppc.xfactor = 1.0f;
    gEngine->mGraphicsSystem->ppc.yfactor = 1.0f;
    ForgetSceneReferences();
}

void EditorSystem::Pause()
{
    std::cout << "[Editor] Scene Paused" << std::endl;
    paused = !paused;
    eventManager->Dispatch(EditorPause{});
}

void EditorSystem::Step()
{
    std::cout << "[Editor] Scene Frame Stepped" << std::endl;
    step = true;
    eventManager->Dispatch(EditorStep{});
}

EditorSceneView* EditorSystem::CurrentSceneView() const
{
    if (sceneViews.current >= sceneViews.views.size())
        return nullptr;
    return sceneViews.views[sceneViews.current];
}

void EditorSystem::ForgetSceneReferences()
{
    selection.clear();
    commandSystem.ClearSceneReferences();
}

} // namespace Vessin
