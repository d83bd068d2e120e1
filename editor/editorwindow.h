#pragma once
#include <cstdint>
#include <string>

namespace Vessin {

class CommandHistory;

// What the windows manager does with a window beyond drawing it.
enum EditorWindowFlags : uint32_t {
    EDITOR_WINDOW_NONE = 0,
    EDITOR_WINDOW_NO_CLOSE = 2,
    // Keeps its own undo history, made current while it has the focus, and shows the unsaved marker.
    EDITOR_WINDOW_OWN_HISTORY = 4,
    // Its history stays current when the focus leaves it.
    EDITOR_WINDOW_KEEP_HISTORY = 8,
    // Its history is handed back when the focus leaves it, even without an own history.
    EDITOR_WINDOW_RETURN_HISTORY = 16,
    // On that hand-back, current and previous history are swapped instead.
    EDITOR_WINDOW_SWAP_HISTORY = 32,
};

// The area of the dock layout a window is placed in every frame; any other value floats.
enum DockLocation : int {
    DOCK_NONE = 0,
    DOCK_LEFT = 1,
    DOCK_RIGHT = 2,
    DOCK_TOP = 3,
    DOCK_BOTTOM = 4,
    DOCK_CENTRE = 5,
};

// The contract of every editor window: the manager begins the GUI window with the name and flags,
// calls Draw inside it, and holds back a close while the window has unsaved changes until its
// confirmation has been answered.
class EditorWindow {
public:
    EditorWindow(std::string name, int guiFlags, uint32_t editorFlags, int dockLocation,
                 bool open = true);
    virtual ~EditorWindow() = default;
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    virtual void Draw() = 0;
    virtual void Shutdown() {}
    virtual bool HasUnsavedChanges() const { return false; }
    virtual void Save() {}
    // Asks what to do with the unsaved changes; clears mConfirmationPending once answered.
    virtual void DrawConfirmation();
    enum class Answer { Save, Discard, Cancel };
    // What an answer does: by default the window is saved or not, and closed unless cancelled.
    virtual void Confirmed(Answer answer);

    bool HasFlag(uint32_t flag) const { return (mEditorFlags & flag) != 0; }
    // The window's own history; null until the window keeps one.
    virtual CommandHistory* OwnHistory() { return nullptr; }

    std::string mName;
    int mGuiFlags;
    uint32_t mEditorFlags;
    int mDockLocation;
    bool mOpen;
    bool mConfirmationPending = false;
};

} // namespace Vessin
