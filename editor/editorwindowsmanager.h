#pragma once
#include "editor/docklayout.h"
#include "editor/editorwindow.h"

#include <list>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

namespace Vessin {

class CommandHistory;

// The undo histories the focus hand-over rewrites: the current one, the one before it, and the
// command system's default.
struct HistorySlots {
    CommandHistory* current = nullptr;
    CommandHistory* previous = nullptr;
    CommandHistory* fallback = nullptr;
};

// Hosts the editor's windows: the host window, the main menu with its tool bar, our dock layer and
// every editor window, drawn once per pass inside a GUI frame. Tracks the focused window to hand
// the undo history over, and holds back the close of a window with unsaved changes until its
// confirmation has been shown (one confirmation per pass, oldest first).
class EditorWindowsManager {
public:
    // What the main menu's items depend on.
    struct MenuFacts {
        std::size_t undoCount = 0;
        std::size_t redoCount = 0;
        bool hasCopied = false;
        bool playing = false;
        bool paused = false;
    };
    // The items of the main menu that are not always enabled.
    struct MenuEnables {
        bool undo = false;
        bool redo = false;
        bool paste = false;
        bool play = false;
        bool step = false;
        bool openScene = false;
    };
    static MenuEnables EnabledMenuItems(const MenuFacts& facts);

    EditorWindowsManager() = default;
    EditorWindowsManager(const EditorWindowsManager&) = delete;
    EditorWindowsManager& operator=(const EditorWindowsManager&) = delete;

    // Adds a window at the end of the draw order and registers it under its class.
    template <class T> T* AddWindow(std::unique_ptr<T> window);
    // The window of that class; null, with a report, when there is none.
    template <class T> T* GetWindow();

    void Update();
    // Shuts every editor window down, in list order.
    void Shutdown();

    // Steps 2 to 5 of the focus hand-over, without the GUI: the previously focused window gives
    // the history back by its flags, then a gaining window with its own history makes it current.
    static void HandOverFocus(const EditorWindow* losing, EditorWindow& gaining,
                              HistorySlots& slots);
    // Hands the focus to the window when it has just gained it in the GUI.
    void TrackFocus(EditorWindow& window);
    // The window gains the focus, as a click on it gives it: the command system's histories are
    // handed over.
    void FocusWindow(EditorWindow& window);
    // Removes windows whose confirmation is no longer pending from the front of the queue and lets
    // the first pending one draw its confirmation.
    void DrawConfirmations();
    // Keeps the window open and queues its confirmation (once).
    void QueueConfirmation(EditorWindow& window);

    const std::vector<std::unique_ptr<EditorWindow>>& Windows() const { return mWindows; }
    const std::list<EditorWindow*>& ConfirmationQueue() const { return mConfirmationQueue; }
    EditorWindow* FocusedWindow() const { return mFocusedWindow; }

private:
    EditorWindow* FindWindow(std::type_index type);
    void BeginHostWindow();
    void DrawWindow(EditorWindow& window, const DockRect* area);
    void DrawWindows();
    void DrawMainMenuBar();
    void DrawFileMenu();
    void DrawEditMenu();
    void DrawWindowMenu();
    void DrawToolbar();
    void DrawToolbarSaveButton();

    int mHostFlags = 0;
    EditorWindow* mFocusedWindow = nullptr;
    std::vector<std::unique_ptr<EditorWindow>> mWindows;
    std::map<std::type_index, EditorWindow*> mWindowsByType;
    std::list<EditorWindow*> mConfirmationQueue;
};

template <class T> T* EditorWindowsManager::AddWindow(std::unique_ptr<T> window)
{
    T* added = window.get();
    mWindowsByType[std::type_index(typeid(T))] = added;
    mWindows.push_back(std::move(window));
    return added;
}

template <class T> T* EditorWindowsManager::GetWindow()
{
    return static_cast<T*>(FindWindow(std::type_index(typeid(T))));
}

} // namespace Vessin
