#pragma once
#include "editor/commandhistory.h"
#include "editor/editorwindow.h"
#include "editor/scenefilestate.h"
#include "engine/files/gamefolder.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vessin {

// The scene being edited: its file, and whether the scene differs from what the file holds. The
// window lies over the centre of the layout without a background, so the scene image drawn below
// the GUI shows through it.
class EditorSceneView : public EditorWindow {
public:
    EditorSceneView();

    void Draw() override;
    // True when the scene, as Save would write it, is not what its file holds as the editor read
    // or wrote it last (the empty scene before any). While playing, the scene is the edited one
    // Play saved. Only the objects that changed since it was last asked are written out again.
    bool HasUnsavedChanges() const override;
    // Saves the scene to the view's scene path (while playing, the scene Play saved); refused,
    // with a message, without one.
    void Save() override;
    // A deferred open goes on once the changes were saved or discarded; a cancel drops it.
    void Confirmed(Answer answer) override;
    CommandHistory* OwnHistory() override;

    // While playing, Stop comes first. With unsaved changes the open then waits for the
    // confirmation. Otherwise every history and selection that points into the old scene is
    // cleared and the live scene is loaded from the file, whose path the view takes. A file that
    // does not load leaves the scene, its path and its histories as they were. A path a person
    // chose in the file dialog reaches anywhere; one a game asked for only its own folder.
    void OpenScene(const std::string& path, Reach reach = Reach::GameFolder);
    // Saves the scene as Save does to the path, which becomes the view's once written; true then.
    bool SaveScene(const std::string& path, Reach reach = Reach::GameFolder);
    // Play has just saved the live scene as it is: its objects are the played scene's, known
    // without writing them out again.
    void PlaySaved();

    std::string mScenePath;
    Reach mScenePathReach = Reach::GameFolder;
    bool mPendingOpen = false;
    std::string mPendingPath;
    Reach mPendingReach = Reach::GameFolder;

private:
    // Saves the scene to the path: while playing, the scene Play saved, since Stop throws the
    // game's changes away.
    bool Write(const std::string& path, Reach reach);
    // Refused, with a message, while the view has no path.
    bool WriteScenePath();
    void LoadScene(const std::string& path, Reach reach);
    // The file stopped half-way: the scene as it was before the open goes back in, and the
    // commands name its objects again.
    void PutBack(const nlohmann::json& scene,
                 const std::vector<std::pair<int32_t, uint32_t>>& order, const std::string& path);
    // Brings the comparison up to what changed the live scene since it was last asked.
    void CatchUp() const;
    // The live scene was just read from its file, written to it as this JSON, or loaded again
    // from JSON whose objects stand as these do: the changes noted so far are in it.
    void TakeRead();
    void TakeWritten(const nlohmann::json& file);
    void TakeReloaded(std::vector<SceneFileState::Entry> loaded) const;
    // After one of those: what the command system noted is in the comparison.
    void TakeLoads() const;
    // The scene Play saved, object by object.
    const std::vector<SceneFileState::Entry>& PlayedEntries() const;

    CommandHistory mHistory;
    // The file's objects and the live scene's, compared by value, not as text: a turn and its
    // reverse may leave -0.0 where the file has 0.0, which is no change.
    mutable SceneFileState mFileState;
    // The live scene's load count the comparison knows.
    mutable uint64_t mSeenLoads = 0;
    mutable std::vector<SceneFileState::Entry> mPlayedEntries;
    // The Play whose scene mPlayedEntries are of.
    mutable uint64_t mPlayedFor = 0;
};

} // namespace Vessin
