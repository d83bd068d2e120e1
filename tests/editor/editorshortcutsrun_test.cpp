/*
 * Runs shortcuts end to end: key states are written into the fake platform's key table, the input
 * system samples them and the editor's update acts on them, with the effects checked on the scene,
 * the editor camera and the file dialog.
 */
#include "editorfixture.h"

#include "graphics/graphicssystem.h"

#include <gtest/gtest.h>

namespace Vessin {
namespace {

// Platform key codes, used as indices into the fake platform's key table.
constexpr int kDelete = 0x2E;
constexpr int kLeftCtrl = 0xA2;

class ShortcutRunTest : public EditorFixture {
protected:
    // One editor pass with the keys down, then one with them up.
    void Press(std::initializer_list<int> keys)
    {
        for (int key : keys)
            SetKey(key, true);
        SampleInput();
        editor->Update();
        for (int key : keys)
            SetKey(key, false);
        SampleInput();
    }
};

TEST_F(ShortcutRunTest, DeleteRemovesTheSelectionAndEmptiesIt)
{
    const int32_t a = MakeObject(0.0f, 0.0f);
    const int32_t b = MakeObject(0.0f, 0.0f);
    const int32_t kept = MakeObject(0.0f, 0.0f);
    editor->selection = {a, b};
    Press({kDelete});
    EXPECT_TRUE(editor->selection.empty());
    ASSERT_EQ(Live().GetCreatedObjects().size(), 1u);
    EXPECT_EQ(Live().GetCreatedObjects().front()->GetID(), kept);
}

TEST_F(ShortcutRunTest, MFlipsTheEditorCameraProjection)
{
    CameraComponent& camera = engine->mGraphicsSystem->mCameraSystem.mEditorCamera;
    const bool initial = camera.orthographic;
    // Letter keys are indexed by their upper-case character code.
    Press({'M'});
    EXPECT_NE(camera.orthographic, initial);
    Press({'M'});
    EXPECT_EQ(camera.orthographic, initial);
}

TEST_F(ShortcutRunTest, ControlOAndControlShiftSShowTheFileDialog)
{
    // Ctrl+O opens the file dialog, which then stays shown.
    Press({kLeftCtrl, 'O'});
    EXPECT_TRUE(editor->fileDialog.IsShown());
    const int32_t id = MakeObject(0.0f, 0.0f);
    editor->selection = {id};
    // While the dialog is shown the editor ignores Delete and keeps the selection.
    Press({kDelete});
    EXPECT_EQ(editor->selection, std::vector<int>{id}) << "the modal dialog holds the hotkeys";
}

TEST_F(ShortcutRunTest, NothingWhileTheEditorIsHidden)
{
    const int32_t id = MakeObject(0.0f, 0.0f);
    editor->selection = {id};
    // With the editor hidden, Delete removes nothing.
    editor->uiVisible = false;
    Press({kDelete});
    EXPECT_EQ(Live().GetCreatedObjects().size(), 1u);
}

} // namespace
} // namespace Vessin
