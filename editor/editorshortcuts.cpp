/*
 * Turns one pass's key states into shortcut actions. ReadKeys samples the input system once, then
 * EditActions and Hotkeys choose actions from that snapshot. The editor system carries the actions
 * out.
 */
#include "editor/editorshortcuts.h"

#include "engine/input/inputsystem.h"

namespace Vessin {

namespace {
// Windows virtual-key codes.
constexpr int kKeyDelete = 0x2E;
constexpr int kKeyLeftShift = 0xA0;
constexpr int kKeyLeftCtrl = 0xA2;
constexpr int kKeyRightCtrl = 0xA3;
} // namespace

EditorShortcuts::Keys EditorShortcuts::ReadKeys(const InputSystem& input)
{
    Keys keys;
    keys.leftCtrl = input.KeyHeld(kKeyLeftCtrl);
    // Either Ctrl key enables the edit actions, while Hotkeys checks only the left one for the
    // file shortcuts.
    keys.ctrl = keys.leftCtrl || input.KeyHeld(kKeyRightCtrl);
    keys.leftShift = input.KeyHeld(kKeyLeftShift);
    keys.y = input.KeyTriggered('Y');
    keys.z = input.KeyTriggered('Z');
    keys.c = input.KeyTriggered('C');
    keys.v = input.KeyTriggered('V');
    keys.m = input.KeyTriggered('M');
    keys.del = input.KeyTriggered(kKeyDelete);
    keys.s = input.KeyTriggered('S');
    keys.o = input.KeyTriggered('O');
    return keys;
}

std::vector<EditorShortcuts::Action> EditorShortcuts::EditActions(const State& state)
{
    const Keys& keys = state.keys;
    // At most one edit action is returned. For example, with Y and C both triggered under Ctrl,
    // the result is Redo when editing and Copy while playing.
    if (state.guiActive || !keys.ctrl)
        return {};
    if (!state.playing) {
        if (keys.y)
            return {Redo};
        if (keys.z)
            return {Undo};
    }
    if (keys.c)
        return {Copy};
    if (keys.v)
        return {Paste};
    return {};
}

std::vector<EditorShortcuts::Action> EditorShortcuts::Hotkeys(const State& state)
{
    const Keys& keys = state.keys;
    std::vector<Action> actions;
    if (state.guiActive)
        return actions;
    // M and Delete need no modifier, and both can fire in the same pass as a file shortcut.
    if (keys.m)
        actions.push_back(ToggleProjection);
    if (keys.del)
        actions.push_back(DeleteSelection);
    if (!keys.leftCtrl)
        return actions;
    // Shift+S wins over O, and O wins over plain S, so Ctrl+Shift+S never also saves the focused
    // window.
    if (keys.leftShift && keys.s)
        actions.push_back(SaveSceneAs);
    else if (keys.o)
        actions.push_back(OpenScene);
    else if (keys.s)
        actions.push_back(SaveFocused);
    return actions;
}

} // namespace Vessin
