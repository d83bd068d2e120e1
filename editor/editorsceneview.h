#pragma once
#include "editor/commandhistory.h"
#include "editor/editorwindow.h"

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
    // Play saved. Worked out again only after something may have changed either.
    bool HasUnsavedChanges() const override;
    // Saves the live scene to the view's scene path; refused, with a message, without one.
    void Save() override;
    // A deferred open goes on once the changes were saved or discarded; a cancel drops it.
    void Confirmed(Answer answer) override;
    CommandHistory* OwnHistory() override;

    // While playing, Stop comes first. With unsaved changes the open then waits for the
    // confirmation. Otherwise every history and selection that points into the old scene is
    // cleared and the live scene is loaded from the file, whose path the view takes. A file that
    // does not load leaves the scene, its path and its histories as they were.
    void OpenScene(const std::string& path);
    // Saves the live scene to the path, which becomes the view's once written; true then.
    bool SaveScene(const std::string& path);

    std::string mScenePath;
    bool mPendingOpen = false;
    std::string mPendingPath;

private:
    // What may change the scene compared with the file: the commands' changes, the objects'
    // structure and the loads of the live scene; while playing, the Play that saved the scene
    // (0 when not playing).
    struct SceneState {
        uint64_t changes;
        uint64_t structure;
        uint64_t loads;
        uint64_t play;
        bool operator!=(const SceneState& other) const
        {
            return changes != other.changes || structure != other.structure ||
                   loads != other.loads || play != other.play;
        }
    };
    // No scene is in this state, so the next question compares.
    static constexpr SceneState kUnchecked{UINT64_MAX, 0, 0, 0};

    // Refused, with a message, while the scene on screen came from another file.
    bool Write(const std::string& path);
    // Refused, with a message, while the view has no path.
    bool WriteScenePath();
    void LoadScene(const std::string& path);
    // The file stopped half-way: the scene as it was before the open goes back in, and the
    // commands name its objects again.
    void PutBack(const nlohmann::json& scene,
                 const std::vector<std::pair<int32_t, uint32_t>>& order, const std::string& path);
    static SceneState CurrentState();
    // The file now holds the live scene.
    void TakeLiveSceneAsSaved();

    CommandHistory mHistory;
    // The live scene as its file holds it. Compared by value, not as text: a turn and its reverse
    // may leave -0.0 where the file has 0.0, which is no change.
    nlohmann::json mSavedScene;
    mutable SceneState mCheckedState = kUnchecked;
    mutable bool mUnsaved = false;
};

} // namespace Vessin
