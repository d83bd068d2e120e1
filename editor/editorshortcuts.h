#pragma once
#include <vector>

namespace Vessin {

class InputSystem;

// The editor's keyboard shortcuts as decisions over one pass's key states, so that which
// shortcut runs, and in what order, does not depend on the GUI.
class EditorShortcuts {
public:
    enum Action {
        Redo,
        Undo,
        Copy,
        Paste,
        ToggleProjection,
        DeleteSelection,
        SaveSceneAs,
        OpenScene,
        SaveFocused,
    };

    // Modifiers held, letters and Delete triggered this pass.
    struct Keys {
        bool ctrl = false;
        bool leftCtrl = false;
        bool leftShift = false;
        bool y = false;
        bool z = false;
        bool c = false;
        bool v = false;
        bool m = false;
        bool del = false;
        bool s = false;
        bool o = false;
    };

    struct State {
        Keys keys;
        // A GUI widget is active (a text field being typed in, a slider being dragged).
        bool guiActive = false;
        bool playing = false;
    };

    static Keys ReadKeys(const InputSystem& input);
    // Undo and redo (off while playing), else copy and paste; nothing while a widget is active.
    static std::vector<Action> EditActions(const State& state);
    // The camera projection, Delete, then the file shortcuts under the left control key; nothing
    // while a widget is active.
    static std::vector<Action> Hotkeys(const State& state);
};

} // namespace Vessin
