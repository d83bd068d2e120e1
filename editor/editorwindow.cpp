/*
 * Holds a window's name, GUI flags, editor flags and dock place, and gives the default
 * unsaved-changes prompt. DrawConfirmation shows a modal with Save, Discard and Cancel, and the
 * button pressed is passed to Confirmed, which saves on Save and closes the window on Save or
 * Discard.
 */
#include "editor/editorwindow.h"

#include <imgui.h>

#include <utility>

namespace Vessin {

EditorWindow::EditorWindow(std::string name, int guiFlags, uint32_t editorFlags, int dockLocation,
                           bool open)
    : mName(std::move(name)), mGuiFlags(guiFlags), mEditorFlags(editorFlags),
      mDockLocation(dockLocation), mOpen(open)
{
}

void EditorWindow::DrawConfirmation()
{
    // Text after ## is hidden but kept in the ID, so two windows' prompts stay apart.
    const std::string title = "Unsaved Changes##" + mName;
    if (!ImGui::IsPopupOpen(title.c_str()))
        ImGui::OpenPopup(title.c_str());
    if (!ImGui::BeginPopupModal(title.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    ImGui::Text("\"%s\" has unsaved changes.", mName.c_str());
    const bool save = ImGui::Button("Save");
    ImGui::SameLine();
    const bool discard = ImGui::Button("Discard");
    ImGui::SameLine();
    const bool cancel = ImGui::Button("Cancel");
    if (save || discard || cancel) {
        mConfirmationPending = false;
        ImGui::CloseCurrentPopup();
        Confirmed(save ? Answer::Save : discard ? Answer::Discard : Answer::Cancel);
    }
    ImGui::EndPopup();
}

void EditorWindow::Confirmed(Answer answer)
{
    if (answer == Answer::Save)
        Save();
    if (answer != Answer::Cancel)
        mOpen = false;
}

} // namespace Vessin
