#pragma once
#include "editor/commandhistory.h"
#include "editor/editorwindow.h"

#include <string>

namespace Vessin {

// The scene being edited: its file, and whether it changed since it was opened or saved, which
// every history that edits the scene tells. The window lies over the centre of the layout without
// a background, so the scene image drawn below the GUI shows through it.
class EditorSceneView : public EditorWindow {
public:
    EditorSceneView();

    void Draw() override;
    bool HasUnsavedChanges() const override;
    // Saves the live scene to the view's scene path; refused, with a message, without one.
    void Save() override;
    // A deferred open goes on once the changes were saved or discarded; a cancel drops it.
    void Confirmed(Answer answer) override;
    CommandHistory* OwnHistory() override;

    // While playing, Stop comes first. With unsaved changes the open then waits for the
    // confirmation. Otherwise every history and selection that points into the old scene is
    // cleared and the live scene is loaded from the file; the view takes the path only when the
    // file was loaded.
    void OpenScene(const std::string& path);
    // Saves the live scene to the path, which becomes the view's once written; true then.
    bool SaveScene(const std::string& path);

    std::string mScenePath;
    bool mPendingOpen = false;
    std::string mPendingPath;

private:
    // Refused, with a message, while the scene on screen came from another file.
    bool Write(const std::string& path);
    // Refused, with a message, while the view has no path.
    bool WriteScenePath();
    void LoadScene(const std::string& path);

    CommandHistory mHistory;
};

} // namespace Vessin
