#include "editor/editorsceneview.h"

#include "editor/editorsystem.h"
#include "engine/assertreport.h"
#include "engine/engine.h"
#include "graphics/animationsystem.h"
#include "objects/factory.h"

#include <imgui.h>

#include <iostream>

namespace Vessin {

EditorSceneView::EditorSceneView()
    : EditorWindow("Scene",
                   ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoBringToFrontOnFocus |
                       ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                       ImGuiWindowFlags_NoCollapse,
                   EDITOR_WINDOW_OWN_HISTORY | EDITOR_WINDOW_NO_CLOSE, DOCK_CENTRE)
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
    for (const CommandHistory* history : gEngine->mEditorSystem->SceneHistories())
        if (!history->AtSavePoint())
            return true;
    return false;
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
    for (CommandHistory* history : editor.SceneHistories())
        history->MarkSaved();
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
    Scene& live = gEngine->mFactory->GetLiveScene();
    gEngine->mFactory->ClearTimedRemovals();
    const uint64_t loads = live.GetLoadCount();
    const bool loaded = live.Load(path) == 0;
    // A file that could not be read left the scene as it was; one that failed while being read
    // replaced part of it, so nothing may keep pointing into it.
    if (live.GetLoadCount() != loads)
        gEngine->mEditorSystem->ForgetSceneReferences();
    gEngine->mAnimationSystem->steppedOnce = false;
    // A file that did not load must not become the target of the next save.
    if (loaded)
        mScenePath = path;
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
