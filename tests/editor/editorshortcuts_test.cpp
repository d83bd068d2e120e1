/*
 * Checks the key-to-action mapping of EditorShortcuts with tables, without an engine: each case
 * fills a Keys struct plus the active-widget and playing flags and compares the actions returned,
 * in order. EditActions covers undo, redo, copy and paste; Hotkeys covers the projection toggle,
 * deletion, save, open and save as.
 */
#include "editor/editorshortcuts.h"

#include <gtest/gtest.h>

namespace Vessin {
namespace {

using Actions = std::vector<EditorShortcuts::Action>;
using S = EditorShortcuts;

// Sets both the general control flag and the left one, as a left control press reports them.
S::Keys Ctrl(S::Keys keys)
{
    keys.ctrl = true;
    keys.leftCtrl = true;
    return keys;
}

TEST(EditorShortcutsTest, EditShortcuts)
{
    S::Keys y, z, c, v, yz, cv, zc;
    y.y = true;
    z.z = true;
    c.c = true;
    v.v = true;
    yz.y = yz.z = true;
    cv.c = cv.v = true;
    zc.z = zc.c = true;
    // Only the general control flag, as the right control key reports it.
    S::Keys rightCtrlC = c;
    rightCtrlC.ctrl = true;
    struct Case {
        const char* name;
        S::Keys keys;
        bool guiActive;
        bool playing;
        Actions expected;
    };
    // Edit shortcuts give at most one action per pass, Y before Z before C before V; while playing
    // undo and redo are dropped, so Ctrl with Z and C gives only Copy.
    const Case cases[] = {
        {"Ctrl+Y redoes", Ctrl(y), false, false, {S::Redo}},
        {"Ctrl+Z undoes", Ctrl(z), false, false, {S::Undo}},
        {"Y and Z together: only redo", Ctrl(yz), false, false, {S::Redo}},
        {"undo ends the pass's edit keys", Ctrl(zc), false, false, {S::Undo}},
        {"Ctrl+C copies", Ctrl(c), false, false, {S::Copy}},
        {"either control key", rightCtrlC, false, false, {S::Copy}},
        {"C before V", Ctrl(cv), false, false, {S::Copy}},
        {"Ctrl+V pastes", Ctrl(v), false, false, {S::Paste}},
        {"no undo while playing", Ctrl(z), false, true, {}},
        {"no redo while playing", Ctrl(y), false, true, {}},
        {"copy while playing", Ctrl(zc), false, true, {S::Copy}},
        {"paste while playing", Ctrl(v), false, true, {S::Paste}},
        {"without Ctrl nothing", zc, false, false, {}},
        {"an active widget keeps them off", Ctrl(v), true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The braces build the input from keys, active widget and playing, in that order.
        EXPECT_EQ(S::EditActions({c.keys, c.guiActive, c.playing}), c.expected);
    }
}

TEST(EditorShortcutsTest, Hotkeys)
{
    S::Keys m, del, s, o, shiftS, shiftSO, all;
    m.m = true;
    del.del = true;
    s.s = true;
    o.o = true;
    shiftS.leftShift = shiftS.s = true;
    shiftSO = shiftS;
    shiftSO.o = true;
    all = shiftSO;
    all.m = all.del = true;
    // Only the general control flag is set; the cases show that Hotkeys want the left control key.
    S::Keys rightCtrlS = s;
    rightCtrlS.ctrl = true;
    struct Case {
        const char* name;
        S::Keys keys;
        bool guiActive;
        Actions expected;
    };
    // Hotkeys can give several actions in one pass, in a fixed order, and save as takes the place
    // of open.
    const Case cases[] = {
        {"M flips the projection", m, false, {S::ToggleProjection}},
        {"Delete removes the selection", del, false, {S::DeleteSelection}},
        {"S alone does nothing", s, false, {}},
        {"the right control key is not enough", rightCtrlS, false, {}},
        {"Ctrl+S saves", Ctrl(s), false, {S::SaveFocused}},
        {"Ctrl+O opens", Ctrl(o), false, {S::OpenScene}},
        {"Ctrl+Shift+S saves as", Ctrl(shiftS), false, {S::SaveSceneAs}},
        {"save as wins over open", Ctrl(shiftSO), false, {S::SaveSceneAs}},
        {"in order", Ctrl(all), false, {S::ToggleProjection, S::DeleteSelection, S::SaveSceneAs}},
        {"an active widget keeps them off", Ctrl(all), true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Playing is always false here: the hotkey cases do not vary it.
        EXPECT_EQ(S::Hotkeys({c.keys, c.guiActive, false}), c.expected);
    }
}

} // namespace
} // namespace Vessin
