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
    return mHistory.mUndoStack.size() != mSavedDepth;
}

void EditorSceneView::Save()
{
    Write();
}

bool EditorSceneView::Write()
{
    if (mScenePath.empty()) {
        std::cerr << "[Editor][ERROR] The scene has no file yet: save it with \"Save as...\"."
                  << std::endl;
        return false;
    }
    if (!gEngine->mFactory->GetLiveScene().Save(mScenePath))
        return false;
    mSavedDepth = mHistory.mUndoStack.size();
    return true;
}

void EditorSceneView::Confirmed(Answer answer)
{
    const bool saved = answer == Answer::Save && Write();
    const bool open = mPendingOpen && (saved || answer == Answer::Discard);
    mPendingOpen = false;
    if (open)
        LoadScene(mPendingPath);
}

void EditorSceneView::OpenScene(const std::string& path)
{
    if (HasUnsavedChanges()) {
        mPendingOpen = true;
        mPendingPath = path;
        gEngine->mEditorSystem->windowsManager->QueueConfirmation(*this);
        return;
    }
    LoadScene(path);
}

void EditorSceneView::LoadScene(const std::string& path)
{
    // Even a failed read may have replaced part of the scene, so nothing may keep pointing into it.
    gEngine->mEditorSystem->ForgetSceneReferences();
    gEngine->mFactory->ClearTimedRemovals();
    const bool loaded = gEngine->mFactory->GetLiveScene().Load(path) == 0;
    gEngine->mAnimationSystem->steppedOnce = false;
    // A file that did not load must not become the target of the next save.
    if (!loaded)
        return;
    mScenePath = path;
    mSavedDepth = mHistory.mUndoStack.size();
}

bool EditorSceneView::SaveScene(const std::string& path)
{
    if (path.find('.') == std::string::npos)
        AssertReport(AssertSites::kInvalidScenePath, "Saving scene to an invalid path");
    mScenePath = path;
    return Write();
}

} // namespace Vessin
