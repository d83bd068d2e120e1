#include "editor/editorsceneview.h"

#include "editor/editorsystem.h"
#include "engine/assertreport.h"
#include "engine/engine.h"
#include "graphics/animationsystem.h"
#include "objects/factory.h"
#include "objects/structureversion.h"

#include <imgui.h>

#include <iostream>

namespace Vessin {

EditorSceneView::EditorSceneView()
    : EditorWindow("Scene",
                   ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoBringToFrontOnFocus |
                       ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                       ImGuiWindowFlags_NoCollapse,
                   EDITOR_WINDOW_OWN_HISTORY | EDITOR_WINDOW_NO_CLOSE, DOCK_CENTRE),
      mSavedScene(nlohmann::json{{"Scene", nullptr}})
{
}

void EditorSceneView::Draw()
{
    ImGui::TextDisabled("%s", mScenePath.empty() ? "(no scene file)" : mScenePath.c_str());
}

CommandHistory* EditorSceneView::OwnHistory()
{
    return &mHistory;
}

bool EditorSceneView::HasUnsavedChanges() const
{
    const SceneState state = CurrentState();
    if (mCheckedState != state) {
        const EditorSystem& editor = *gEngine->mEditorSystem;
        mUnsaved = editor.playing ? editor.PlayedScene() != mSavedScene
                                  : gEngine->mFactory->GetLiveScene().ToJson() != mSavedScene;
        mCheckedState = state;
    }
    return mUnsaved;
}

void EditorSceneView::TakeLiveSceneAsSaved()
{
    mSavedScene = gEngine->mFactory->GetLiveScene().ToJson();
    // While playing, the file now holds the played scene, which the scene Play saved may differ
    // from.
    if (gEngine->mEditorSystem->playing) {
        mCheckedState = kUnchecked;
        return;
    }
    mCheckedState = CurrentState();
    mUnsaved = false;
}

EditorSceneView::SceneState EditorSceneView::CurrentState()
{
    const EditorSystem& editor = *gEngine->mEditorSystem;
    // While playing, the scene compared is the one Play saved: only the next Play changes it.
    if (editor.playing)
        return {0, 0, 0, editor.PlayCount()};
    return {editor.commandSystem.Changes(), StructureVersion::Current(),
            gEngine->mFactory->GetLiveScene().GetLoadCount(), 0};
}

void EditorSceneView::Save()
{
    WriteScenePath();
}

bool EditorSceneView::WriteScenePath()
{
    if (mScenePath.empty()) {
        std::cerr << "[Editor][ERROR] The scene has no file yet: save it with \"Save as...\"."
                  << std::endl;
        return false;
    }
    return Write(mScenePath);
}

bool EditorSceneView::Write(const std::string& path)
{
    EditorSystem& editor = *gEngine->mEditorSystem;
    if (editor.GameReplacedScene()) {
        std::cerr << "[Editor][ERROR] The game has loaded another scene: stop it before saving, "
                     "so that "
                  << path << " is not written with that scene." << std::endl;
        return false;
    }
    if (!gEngine->mFactory->GetLiveScene().Save(path))
        return false;
    TakeLiveSceneAsSaved();
    return true;
}

void EditorSceneView::Confirmed(Answer answer)
{
    const bool saved = answer == Answer::Save && WriteScenePath();
    const bool open = mPendingOpen && (saved || answer == Answer::Discard);
    mPendingOpen = false;
    if (open)
        LoadScene(mPendingPath);
}

void EditorSceneView::OpenScene(const std::string& path)
{
    EditorSystem& editor = *gEngine->mEditorSystem;
    // The scene on screen must be the edited one before it is checked and replaced.
    if (editor.playing)
        editor.Stop();
    if (HasUnsavedChanges()) {
        mPendingOpen = true;
        mPendingPath = path;
        editor.windowsManager->QueueConfirmation(*this);
        return;
    }
    LoadScene(path);
}

void EditorSceneView::LoadScene(const std::string& path)
{
    EditorSystem& editor = *gEngine->mEditorSystem;
    Scene& live = gEngine->mFactory->GetLiveScene();
    gEngine->mFactory->ClearTimedRemovals();
    const uint64_t loads = live.GetLoadCount();
    // What goes back should the file stop half-way.
    const nlohmann::json scene = live.ToJson();
    const std::vector<std::pair<int32_t, uint32_t>> order =
        editor.commandSystem.mHandles.SavedOrder();
    if (live.Load(path) == 0) {
        editor.ForgetSceneReferences();
        mScenePath = path;
        TakeLiveSceneAsSaved();
    } else if (live.GetLoadCount() != loads) {
        // A file that could not be read at all left the scene as it was.
        PutBack(scene, order, path);
    }
    gEngine->mAnimationSystem->steppedOnce = false;
}

void EditorSceneView::PutBack(const nlohmann::json& scene,
                              const std::vector<std::pair<int32_t, uint32_t>>& order,
                              const std::string& path)
{
    EditorSystem& editor = *gEngine->mEditorSystem;
    std::cerr << "[Editor][ERROR] " << path
              << " could not be read whole: the scene stays as it was." << std::endl;
    if (gEngine->mFactory->GetLiveScene().Load(scene, mScenePath) == 0) {
        editor.commandSystem.mHandles.Reloaded(order);
        // The objects have new ids.
        editor.ForgetSelection();
        return;
    }
    // What was read belongs to no file, so no save may write it over one.
    editor.ForgetSceneReferences();
    mScenePath.clear();
}

bool EditorSceneView::SaveScene(const std::string& path)
{
    if (path.find('.') == std::string::npos)
        AssertReport(AssertSites::kInvalidScenePath, "Saving scene to an invalid path");
    if (!Write(path))
        return false;
    mScenePath = path;
    return true;
}

} // namespace Vessin
