/*
 * Ties the edited scene to its file. The view remembers the scene's path and reach, and a
 * SceneFileState compares the file's objects with the live scene's, so HasUnsavedChanges can
 * answer without writing the scene out. CatchUp feeds that state the changes the command system
 * noted. TakeRead, TakeWritten and TakeReloaded reset the state after a load, a save or a
 * put-back. When there are unsaved changes, an open waits for confirmation through the windows
 * manager. A load that fails part-way puts back the scene as it was just before.
 */
#include "editor/editorsceneview.h"

#include "editor/editorsystem.h"
#include "engine/assertreport.h"
#include "engine/engine.h"
#include "engine/files/datafile.h"
#include "engine/files/jsonfile.h"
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
    // While playing, the live scene holds the game's changes, so the file is compared with the
    // scene Play saved.
    if (gEngine->mEditorSystem->playing)
        return mFileState.DiffersFromFile(PlayedEntries());
    CatchUp();
    return mFileState.Differs();
}

void EditorSceneView::CatchUp() const
{
    EditorSystem& editor = *gEngine->mEditorSystem;
    const Scene& live = gEngine->mFactory->GetLiveScene();
    EditorCommandSystem::SceneChanges changes = editor.commandSystem.TakeSceneChanges();
    // Each load since the last check makes the noted changes unreliable to apply one object at a
    // time.
    if (live.GetLoadCount() != mSeenLoads) {
        // Stop put back the scene Play saved; any other load is looked at whole.
        if (live.GetLoadCount() == editor.RestoredLoadCount())
            mFileState.TakeReloaded(PlayedEntries(), live);
        else
            changes.unnamed = true;
        mSeenLoads = live.GetLoadCount();
    }
    // An unnamed change, or a load other than Stop's restore, rebuilds the whole comparison from
    // the live scene.
    if (changes.unnamed) {
        mFileState.Recompute(live);
        return;
    }
    // Structural changes are applied first; then each edited or reached object is compared again.
    if (changes.restructured)
        mFileState.Restructured(live);
    std::vector<const GameObject*> objects;
    for (ObjectHandles::Handle handle : changes.objects)
        objects.push_back(editor.commandSystem.mHandles.Find(handle));
    for (int32_t id : changes.reached)
        objects.push_back(live.GetObjectHolder().Get(id));
    mFileState.Touched(objects);
}

void EditorSceneView::TakeRead()
{
    mFileState.TakeRead(gEngine->mFactory->GetLiveScene());
    // The changes noted so far belong to the scene before this load. TakeLoads drops them and
    // records the new load count, so CatchUp does not rebuild the comparison a second time.
    TakeLoads();
}

void EditorSceneView::TakeWritten(const nlohmann::json& file)
{
    mFileState.TakeWritten(file, gEngine->mFactory->GetLiveScene());
    TakeLoads();
}

void EditorSceneView::TakeReloaded(std::vector<SceneFileState::Entry> loaded) const
{
    mFileState.TakeReloaded(std::move(loaded), gEngine->mFactory->GetLiveScene());
    TakeLoads();
}

void EditorSceneView::TakeLoads() const
{
    gEngine->mEditorSystem->commandSystem.TakeSceneChanges();
    mSeenLoads = gEngine->mFactory->GetLiveScene().GetLoadCount();
}

void EditorSceneView::PlaySaved()
{
    CatchUp();
    // The current live entries become the played scene's entries. mPlayedFor is set to this Play's
    // count, so PlayedEntries does not parse the snapshot again.
    mPlayedEntries = mFileState.LiveEntries();
    mPlayedFor = gEngine->mEditorSystem->PlayCount();
}

const std::vector<SceneFileState::Entry>& EditorSceneView::PlayedEntries() const
{
    const EditorSystem& editor = *gEngine->mEditorSystem;
    // Entries are rebuilt from the saved JSON only for a newer Play. For example, with mPlayedFor
    // at 2 and PlayCount at 3, they are rebuilt.
    if (mPlayedFor != editor.PlayCount()) {
        mPlayedEntries = SceneFileState::FileEntries(editor.PlayedScene());
        mPlayedFor = editor.PlayCount();
    }
    return mPlayedEntries;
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
    // The save uses the same reach the path was opened or saved with.
    return Write(mScenePath, mScenePathReach);
}

bool EditorSceneView::Write(const std::string& path, Reach reach)
{
    const EditorSystem& editor = *gEngine->mEditorSystem;
    // While playing, the snapshot Play took is written. Only the file side of the comparison
    // changes, because the live scene is the played one.
    if (editor.playing) {
        if (!WriteJsonFile(path, editor.PlayedScene(), reach))
            return false;
        mFileState.TakeFileOnly(SceneFileState::FileEntries(editor.PlayedScene()));
        return true;
    }
    const nlohmann::json scene = gEngine->mFactory->GetLiveScene().ToJson();
    if (!WriteJsonFile(path, scene, reach))
        return false;
    TakeWritten(scene);
    return true;
}

void EditorSceneView::Confirmed(Answer answer)
{
    // Only a Save answer tries the write. If that write fails, or the answer is Cancel, the
    // deferred open is dropped.
    const bool saved = answer == Answer::Save && WriteScenePath();
    const bool open = mPendingOpen && (saved || answer == Answer::Discard);
    mPendingOpen = false;
    if (open)
        LoadScene(mPendingPath, mPendingReach);
}

void EditorSceneView::OpenScene(const std::string& path, Reach reach)
{
    EditorSystem& editor = *gEngine->mEditorSystem;
    // The scene on screen must be the edited one before it is checked and replaced.
    if (editor.playing)
        editor.Stop();
    if (HasUnsavedChanges()) {
        mPendingOpen = true;
        mPendingPath = path;
        mPendingReach = reach;
        editor.windowsManager->QueueConfirmation(*this);
        return;
    }
    LoadScene(path, reach);
}

void EditorSceneView::LoadScene(const std::string& path, Reach reach)
{
    EditorSystem& editor = *gEngine->mEditorSystem;
    Scene& live = gEngine->mFactory->GetLiveScene();
    // Pending timed removals and the animation step flag are reset even when the file then cannot
    // be read.
    gEngine->mFactory->ClearTimedRemovals();
    gEngine->mAnimationSystem->steppedOnce = false;
    nlohmann::json file;
    std::string error;
    // A file that cannot be read at all leaves the scene as it was, with the loader's lines.
    if (!ReadJsonFile(path, file, error, reach)) {
        std::cout << "[Serialization][ERROR] JSON Parse Error! File is Invalid or Corrupted!\n"
                  << "File is : " << path << "\n\tException Message:\n\t" << error << std::endl;
        return;
    }
    // What goes back should the file stop half-way.
    CatchUp();
    // The scene JSON and the handle order are captured before Load replaces the live scene,
    // because PutBack needs both to rebuild it.
    const nlohmann::json scene = live.ToJson();
    const std::vector<std::pair<int32_t, uint32_t>> order =
        editor.commandSystem.mHandles.SavedOrder();
    // A return of 0 means the load succeeded; any other value sends the previous scene back in.
    if (live.Load(file, path) == 0) {
        editor.ForgetSceneReferences();
        mScenePath = path;
        mScenePathReach = reach;
        TakeRead();
    } else {
        PutBack(scene, order, path);
    }
}

void EditorSceneView::PutBack(const nlohmann::json& scene,
                              const std::vector<std::pair<int32_t, uint32_t>>& order,
                              const std::string& path)
{
    EditorSystem& editor = *gEngine->mEditorSystem;
    std::cerr << "[Editor][ERROR] " << path
              << " could not be read whole: the scene stays as it was." << std::endl;
    // The old scene is reloaded under the old path, so the view keeps pointing at its own file.
    if (gEngine->mFactory->GetLiveScene().Load(scene, mScenePath) == 0) {
        // Handles are rebound in the saved order, so the undo history recorded before the failed
        // open still names the right objects.
        editor.commandSystem.mHandles.Reloaded(order);
        // The objects have new ids.
        editor.ForgetSelection();
        // The entries caught up just before the open describe the restored objects, so they become
        // the comparison's live side.
        TakeReloaded(mFileState.LiveEntries());
        return;
    }
    // What was read belongs to no file, so no save may write it over one.
    editor.ForgetSceneReferences();
    mScenePath.clear();
}

bool EditorSceneView::SaveScene(const std::string& path, Reach reach)
{
    // A path with no dot raises an assertion report, but the save still goes ahead.
    if (path.find('.') == std::string::npos)
        AssertReport(AssertSites::kInvalidScenePath, "Saving scene to an invalid path");
    if (!Write(path, reach))
        return false;
    // The path is adopted only after a successful write, so after a failed "Save as" a later Save
    // still goes to the old file.
    mScenePath = path;
    mScenePathReach = reach;
    return true;
}

} // namespace Vessin
