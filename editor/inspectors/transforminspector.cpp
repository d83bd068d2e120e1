// The transform's inspector panel: position, rotation and scale as undoable drags, the world
// values under a parent and the direction vectors, read-only.

#include "editor/displaygameobject.h"
#include "editor/undowidgets.h"
#include "engine/math/vector2d.h"
#include "objects/transformcomponent.h"

#include <glm/geometric.hpp>
#include <imgui.h>

namespace Vessin {

namespace {

// A value shown in a drag field whose edits are thrown away.
void ShowVector(const char* label, glm::vec3 value)
{
    ImGui::DragFloat3(label, &value.x, 1.0f, 0.0f, 0.0f, "%.3f");
}

void ShowDirection(const char* label, const glm::vec3& direction)
{
    ShowVector(label, direction);
    ImGui::TextDisabled("Length %f", glm::length(direction));
}

} // namespace

bool TransformComponent::DrawInspector()
{
    if (!DisplayGameObject::BeginComponentPanel("Transform", *this))
        return false;
    bool changed = EditDragFloat3("Position", &position.x, 0.1f, 0.0f, 0.0f);
    changed |= EditDragFloat3("Rotation", &rotation.x, 1.0f, 0.0f, 0.0f);
    changed |= EditDragFloat3("Scale", &scale.x, 0.1f, 0.0f, 0.0f);

    if (parent) {
        DisplayGameObject::BeginReadOnly();
        ShowVector("Global Position", GetWorldPosition());
        ShowVector("Global Rotation", QuaternionToEuler(GetWorldRotation()));
        ShowVector("Global Scale", GetWorldScale());
        DisplayGameObject::EndReadOnly();
    }

    if (ImGui::TreeNode("Debug##Transform Component")) {
        DisplayGameObject::BeginReadOnly();
        ShowDirection("Forward", forward);
        ShowDirection("Right", right);
        ShowDirection("Up", up);
        DisplayGameObject::EndReadOnly();
        ImGui::TextDisabled("Type List Indexed ID : %u", static_cast<unsigned>(GetType()));
        ImGui::Text("Parent ? : %s", parent ? "YES" : "NO");
        ImGui::TreePop();
    }
    ImGui::TreePop();
    return changed;
}

} // namespace Vessin
