/*
 * Shows the resource folder tree in a docked window: folders as nested tree nodes with only the
 * root open at first, and files as leaves that can be dragged. A drag carries a pointer to the
 * file's node under a payload type built from the file's extension, shows the file's resource path
 * as its preview, and sets mDragDrop.
 */
#include "editor/editorguiresources.h"

#include "engine/engine.h"
#include "engine/files/filesystem.h"

#include <imgui.h>

namespace Vessin {

namespace {
// The GUI library keeps payload types in 32 bytes with the terminator.
constexpr std::size_t kMaxPayloadType = 31;
} // namespace

EditorGuiResources::EditorGuiResources()
    : EditorWindow("Resources", 0, EDITOR_WINDOW_NONE, DOCK_BOTTOM)
{
}

std::string EditorGuiResources::PayloadType(const std::string& extension)
{
    std::string type = "FileSystem: " + extension;
    // "FileSystem: " is 12 characters, so an extension of up to 19 characters fits; "png" gives
    // "FileSystem: png". A longer type yields an empty string, and such a file cannot be dragged.
    return type.size() <= kMaxPayloadType ? type : std::string();
}

void EditorGuiResources::Draw()
{
    DirectoryNode* root = gEngine->mFileSystem ? gEngine->mFileSystem->mRoot : nullptr;
    if (!root) {
        ImGui::TextDisabled("No resource folder.");
        return;
    }
    DrawFolder(*root);
}

void EditorGuiResources::DrawFolder(DirectoryNode& folder)
{
    // Using the node's address as the id keeps entries with the same name in different folders
    // apart.
    ImGui::PushID(&folder);
    const bool isRoot = folder.parent == nullptr;
    if (ImGui::TreeNodeEx(folder.name.c_str(), isRoot ? ImGuiTreeNodeFlags_DefaultOpen : 0)) {
        for (DirectoryNode* child : folder.folders)
            DrawFolder(*child);
        for (DirectoryNode* file : folder.files)
            DrawFile(*file);
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void EditorGuiResources::DrawFile(DirectoryNode& file)
{
    ImGui::PushID(&file);
    // A leaf that pushes no tree level, so no TreePop is needed.
    ImGui::TreeNodeEx(file.name.c_str(),
                      ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen);
    const std::string type = PayloadType(file.GetExtension());
    if (!type.empty() && ImGui::BeginDragDropSource()) {
        DirectoryNode* node = &file;
        // The payload copies the pointer itself, so a drop target reads a DirectoryNode pointer
        // out of the payload data.
        ImGui::SetDragDropPayload(type.c_str(), &node, sizeof(node));
        ImGui::Text("%s", file.GetResourcePath().c_str());
        mDragDrop = true;
        ImGui::EndDragDropSource();
    }
    ImGui::PopID();
}

} // namespace Vessin
