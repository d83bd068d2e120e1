/*
 * Draws the live scene as a tree. Draw starts at each active root object and DrawObject recurses
 * into active children. A click passes the object's id to Select, which edits the editor system's
 * shared selection list and asks the game-object display to inspect that id.
 */
#include "editor/editorhierarchy.h"

#include "editor/displaygameobject.h"
#include "editor/editorsystem.h"
#include "engine/engine.h"
#include "objects/factory.h"

#include <imgui.h>

#include <algorithm>

namespace Vessin {

EditorHierarchy::EditorHierarchy() : EditorWindow("Hierarchy", 0, EDITOR_WINDOW_NONE, DOCK_LEFT) {}

void EditorHierarchy::Draw()
{
    Scene& live = gEngine->mFactory->GetLiveScene();
    // A copy: a click may change the scene while the tree is drawn.
    const std::vector<GameObject*> objects = live.GetCreatedObjects();
    for (GameObject* object : objects) {
        // Only objects with a negative parent are roots here; every other object is drawn under
        // its parent.
        if (object->mActive && object->mParent < 0)
            DrawObject(*object, 0);
    }
}

void EditorHierarchy::DrawObject(GameObject& object, int depth)
{
    const std::vector<int>& selection = gEngine->mEditorSystem->selection;
    const bool selected =
        std::find(selection.begin(), selection.end(), object.GetID()) != selection.end();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (object.mChildren.empty())
        flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected)
        flags |= ImGuiTreeNodeFlags_Selected;
    // Pushing the id gives two objects with the same name separate tree-node states.
    ImGui::PushID(object.GetID());
    const bool open = ImGui::TreeNodeEx(object.mName.c_str(), flags);
    // A click on the arrow only opens or closes the node and does not select.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen())
        Select(object.GetID(), ImGui::GetIO().KeyCtrl);
    if (open) {
        for (int32_t childId : object.mChildren) {
            GameObject* child = gEngine->mFactory->GetGameObject(childId);
            // The depth check stops drawing past kMaxChildDepth levels, so the recursion ends even
            // if the parents form a loop.
            if (child && child->mActive && depth < kMaxChildDepth)
                DrawObject(*child, depth + 1);
        }
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void EditorHierarchy::Select(int32_t id, bool addToSelection)
{
    std::vector<int>& selection = gEngine->mEditorSystem->selection;
    if (!addToSelection)
        selection.clear();
    // Without Ctrl the list was just cleared, so the id becomes its only entry; with Ctrl an id
    // already in the list is not added twice.
    if (std::find(selection.begin(), selection.end(), id) == selection.end())
        selection.push_back(id);
    DisplayGameObject::Instance().Inspect(id);
}

} // namespace Vessin
