/*
 * Runs the level editor each pass and moves the live scene in and out of play. Update first prunes
 * the selection. While editing, it turns a scene change the game asked for into a scene-view open.
 * It then toggles the GUI on F4 and runs edit shortcuts, the demo window and hotkeys, before
 * drawing the file dialog. Play writes the live scene to a snapshot file, caches it for the scene
 * views, copies the handles and suspends every scene history. Stop reloads the snapshot, restores
 * the handles and resumes the histories.
 */
#include "editor/editorsystem.h"

#include "editor/displaygameobject.h"
#include "editor/editoranimationtool.h"
#include "editor/editorevents.h"
#include "editor/editorguiresources.h"
#include "editor/editorhierarchy.h"
#include "editor/editorinspector.h"
#include "editor/editorsceneview.h"
#include "editor/editorsettings.h"
#include "engine/engine.h"
#include "engine/files/gamefolder.h"
#include "engine/files/jsonfile.h"
#include "engine/input/inputsystem.h"
#include "engine/profilescope.h"
#include "graphics/animationsystem.h"
#include "graphics/graphicssystem.h"
#include "objects/factory.h"
#include "scripting/scriptsystem.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace Vessin {

namespace {

constexpr int kKeyF4 = 115;

// A widget being used (typing, dragging) or the modal file dialog keeps the shortcuts off.
bool GuiBusy(const FileDialog& dialog)
{
    // The active id is read only when a GUI context exists, so this can run before the GUI is set
    // up.
    return dialog.IsShown() || (ImGui::GetCurrentContext() && ImGui::GetActiveID() != 0);
}

} // namespace

const std::string EditorSystem::kPlaySnapshotPath = "temp/tmp_editor_saved.scene";

EditorSystem::EditorSystem()
    : windowsManager(std::make_unique<EditorWindowsManager>()),
      eventManager(std::make_unique<EditorEventManager>())
{
    // Draw order: the scene view lies under every other window.
    EditorWindowsManager& windows = *windowsManager;
    // The pointer AddWindow returns is kept as sceneViews' first view, the one the open and save
    // shortcuts use.
    sceneViews.views.push_back(windows.AddWindow(std::make_unique<EditorSceneView>()));
    windows.AddWindow(std::make_unique<EditorHierarchy>());
    windows.AddWindow(std::make_unique<EditorSettings>());
    windows.AddWindow(std::make_unique<EditorInspector>());
    windows.AddWindow(std::make_unique<EditorGuiResources>());
    windows.AddWindow(std::make_unique<EditorAnimationTool>());
}

EditorSystem::~EditorSystem()
{
    // Resetting both managers in the body destroys them before commandSystem and fileDialog, which
    // are declared later and would otherwise be destroyed first.
    eventManager.reset();
    windowsManager.reset();
}

void EditorSystem::Update()
{
    ProfileScope scope("Editor System");
    if (!gEngine || gEngine->mIsGameMode)
        return;
    // Pruning first means no shortcut this pass acts on an id whose object is gone.
    DropGoneFromSelection();
    // While playing, a scene change the game asked for is left to the factory.
    if (!playing)
        TakeOverSceneChange();
    // A step lasts the rest of the pass in which it was asked for, drawn or not.
    step = false;
    if (gEngine->mInputSystem && gEngine->mInputSystem->KeyTriggered(kKeyF4))
        uiVisible = !uiVisible;
    // With the GUI hidden, windows do not update and no shortcut runs except F4.
    if (!uiVisible)
        return;
    windowsManager->Update();

    EditorShortcuts::State state;
    state.keys = EditorShortcuts::ReadKeys(*gEngine->mInputSystem);
    state.guiActive = GuiBusy(fileDialog);
    state.playing = playing;
    for (EditorShortcuts::Action action : EditorShortcuts::EditActions(state))
        RunShortcut(action);
    EditorSettings* settings = windowsManager->GetWindow<EditorSettings>();
    // The demo window also needs a GUI context.
    if (settings && settings->mShowDemo && ImGui::GetCurrentContext())
        ImGui::ShowDemoWindow(&settings->mShowDemo);
    // Busy is checked again because the demo window may have just made a widget active.
    state.guiActive = GuiBusy(fileDialog);
    for (EditorShortcuts::Action action : EditorShortcuts::Hotkeys(state))
        RunShortcut(action);
    fileDialog.Draw();
}

void EditorSystem::RunShortcut(EditorShortcuts::Action action)
{
    switch (action) {
    case EditorShortcuts::Redo:
        commandSystem.Redo();
        break;
    case EditorShortcuts::Undo:
        commandSystem.Undo();
        break;
    case EditorShortcuts::Copy:
        commandSystem.Copy();
        break;
    case EditorShortcuts::Paste:
        commandSystem.Paste();
        break;
    case EditorShortcuts::ToggleProjection: {
        CameraComponent& camera = gEngine->mGraphicsSystem->mCameraSystem.mEditorCamera;
        camera.orthographic = !camera.orthographic;
        break;
    }
    case EditorShortcuts::DeleteSelection:
        // The whole selection goes as one undo step.
        commandSystem.StartRecord();
        for (int id : selection)
            commandSystem.RemoveGameObject(id);
        commandSystem.EndRecord();
        // The deleted ids leave the selection at once instead of waiting for the next pass's
        // pruning.
        selection.clear();
        break;
    case EditorShortcuts::SaveSceneAs:
        AskSceneSavePath();
        break;
    case EditorShortcuts::OpenScene:
        AskSceneOpenPath();
        break;
    case EditorShortcuts::SaveFocused: {
        EditorWindow* focused = windowsManager->FocusedWindow();
        // A focused window with its own history saves itself; the scene view has that flag too.
        // Otherwise Ctrl+S saves the current scene view.
        if (focused && focused->HasFlag(EDITOR_WINDOW_OWN_HISTORY))
            focused->Save();
        else if (EditorSceneView* view = CurrentSceneView())
            view->Save();
        break;
    }
    }
}

void EditorSystem::AskSceneOpenPath()
{
    if (!CurrentSceneView())
        return;
    // The callback looks the view up again when the dialog returns. A path a person picks may lie
    // anywhere.
    fileDialog.Open([this](const std::string& path) {
        if (EditorSceneView* view = CurrentSceneView())
            view->OpenScene(path, Reach::Anywhere);
    });
}

void EditorSystem::AskSceneSavePath()
{
    if (!CurrentSceneView())
        return;
    fileDialog.Save([this](const std::string& path) {
        EditorSceneView* view = CurrentSceneView();
        if (view && view->SaveScene(path, Reach::Anywhere))
            std::cout << "Saved Scene as:" << path << std::endl;
    });
}

bool EditorSystem::Play()
{
    Scene& live = gEngine->mFactory->GetLiveScene();
    // A field still being typed in belongs to the scene as it is before Play.
    if (commandSystem.mIsEditing)
        commandSystem.ClosePendingEdit();
    // The snapshot's folder is created first, so the write can succeed in a fresh game folder.
    GameFolder::MakeFolders(std::filesystem::path(kPlaySnapshotPath).parent_path().string());
    mPlayScene = live.ToJson();
    if (!WriteJsonFile(kPlaySnapshotPath, mPlayScene)) {
        std::cerr << "[Editor][ERROR] Play refused: the scene could not be saved to "
                  << kPlaySnapshotPath << ", so Stop could not restore it." << std::endl;
        return false;
    }
    // The count rises before the views are told, so each view's PlaySaved caches its entries under
    // this Play's number.
    ++mPlays;
    for (EditorSceneView* view : sceneViews.views)
        view->PlaySaved();
    mPlayOrder = commandSystem.mHandles.SavedOrder();
    // A copy of the handles as they stand before Play; Stop moves it back, so nothing bound while
    // playing reaches the earlier histories.
    mPlayHandles = commandSystem.mHandles;
    for (CommandHistory* history : SceneHistories())
        history->Suspend();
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
    // A scene the game asked for must not replace the restored one.
    gEngine->mFactory->CancelSceneChange();
    // The commands recorded before Play go on naming the objects reloaded for theirs, through the
    // handles as Play left them.
    commandSystem.mHandles = std::move(mPlayHandles);
    mPlayHandles = ObjectHandles();
    Scene& live = gEngine->mFactory->GetLiveScene();
    // A return of 0 means the snapshot loaded. Recording the load count lets the scene views tell
    // this restore apart from any other load.
    if (live.Load(kPlaySnapshotPath) == 0) {
        commandSystem.mHandles.Reloaded(mPlayOrder);
        mRestoredLoadCount = live.GetLoadCount();
        // What the game and the commands did while playing is gone with the played scene.
        commandSystem.TakeSceneChanges();
    } else {
        // When the snapshot cannot be loaded, the handles are cleared, because the objects they
        // were bound to did not come back.
        commandSystem.mHandles.Clear();
    }
    gEngine->mAnimationSystem->steppedOnce = false;
    CameraSystem& cameras = gEngine->mGraphicsSystem->mCameraSystem;
    cameras.mActiveCamera = &cameras.mEditorCamera;
    playing = false;
    eventManager->Dispatch(EditorStop{});
    gEngine->mGraphicsSystem->ppc.xfactor = 1.0f;
    gEngine->mGraphicsSystem->ppc.yfactor = 1.0f;
    commandSystem.CancelEdit();
    for (CommandHistory* history : SceneHistories())
        history->Resume();
    // The selected ids named objects of the played scene.
    ForgetSelection();
}

void EditorSystem::Pause()
{
    std::cout << "[Editor] Scene Paused" << std::endl;
    // Each call flips the flag, so a second call resumes; the event is sent either way.
    paused = !paused;
    eventManager->Dispatch(EditorPause{});
}

void EditorSystem::Step()
{
    std::cout << "[Editor] Scene Frame Stepped" << std::endl;
    // The flag holds until the next Update clears it, so SimulationGateOpen is true for that span
    // even while paused.
    step = true;
    eventManager->Dispatch(EditorStep{});
}

EditorSceneView* EditorSystem::CurrentSceneView() const
{
    // A current index past the list's end gives null instead of reading out of range.
    if (sceneViews.current >= sceneViews.views.size())
        return nullptr;
    return sceneViews.views[sceneViews.current];
}

std::vector<CommandHistory*> EditorSystem::SceneHistories()
{
    // The default history always comes first, followed by the histories of the windows that have
    // one.
    std::vector<CommandHistory*> histories{&commandSystem.mDefaultHistory};
    for (const auto& window : windowsManager->Windows())
        if (CommandHistory* history = window->OwnHistory())
            histories.push_back(history);
    return histories;
}

void EditorSystem::ForgetSelection()
{
    selection.clear();
    DisplayGameObject::Instance().Reset();
    commandSystem.ClearCopyBuffer();
}

void EditorSystem::ForgetSceneReferences()
{
    ForgetSelection();
    // ForgetSelection already cleared the selection, the inspected object and the copy buffer;
    // here the command system's scene references and every history go too.
    commandSystem.ClearSceneReferences();
    for (CommandHistory* history : SceneHistories())
        history->Clear();
}

void EditorSystem::DropGoneFromSelection()
{
    Scene& live = gEngine->mFactory->GetLiveScene();
    // The game loaded another scene: the ids name its objects now.
    if (live.GetLoadCount() != mSelectionLoadCount) {
        mSelectionLoadCount = live.GetLoadCount();
        selection.clear();
        return;
    }
    // Within the same load, ids whose object is missing or marked destroyed are removed in place,
    // and the rest keep their order.
    ObjectHolder& objects = live.GetObjectHolder();
    selection.erase(std::remove_if(selection.begin(), selection.end(),
                                   [&objects](int id) {
                                       const GameObject* object = objects.Get(id);
                                       return !object || object->mState == kStateDestroyed;
                                   }),
                    selection.end());
}

void EditorSystem::TakeOverSceneChange()
{
    Factory& factory = *gEngine->mFactory;
    const std::string requested = factory.GetRequestedScenePath();
    if (requested.empty())
        return;
    // Cancelling first stops the factory from loading the scene itself. OpenScene, with the
    // game-folder reach by default, then asks for confirmation if there are unsaved changes.
    factory.CancelSceneChange();
    if (EditorSceneView* view = CurrentSceneView())
        view->OpenScene(requested);
}

} // namespace Vessin
