// The AI navigation's inspector panel: its waypoints as undoable name and position fields, with add
// and delete buttons that each make one undo step of the whole list.

#include "editor/displaygameobject.h"
#include "editor/editorcommandsystem.h"
#include "editor/inspectors/elementnodes.h"
#include "editor/undowidgets.h"
#include "scripting/ainavigationcomponent.h"

#include <imgui.h>

#include <cstddef>
#include <iostream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Vessin {

namespace {

constexpr float kNameWidth = 100.0f;

// Records the whole vector as one edit, with previous as the value undo restores; callers copy the
// list before changing it.
void RecordWaypoints(std::vector<Waypoint>& waypoints, std::vector<Waypoint> previous)
{
    EditorCommands().RecordEdit(&waypoints, std::move(previous));
}

void DeleteWaypoint(std::vector<Waypoint>& waypoints, std::size_t index)
{
    // An index past the end is only reported; nothing is erased or recorded.
    if (index >= waypoints.size()) {
        std::cerr << "Attempted to erase invalid waypoint id: " << index << std::endl;
        return;
    }
    // The copy is taken before the erase, so undo brings the erased waypoint back.
    std::vector<Waypoint> previous = waypoints;
    waypoints.erase(waypoints.begin() + static_cast<std::ptrdiff_t>(index));
    RecordWaypoints(waypoints, std::move(previous));
}

// One waypoint's fields; true when they changed or the waypoint was erased.
bool DrawWaypoint(std::vector<Waypoint>& waypoints, std::size_t index, bool& erased)
{
    bool changed = false;
    Waypoint& waypoint = waypoints[index];
    ImGui::PushItemWidth(kNameWidth);
    changed |= EditElementText(&waypoints, "###Waypoint name", &waypoint.name, "");
    ImGui::PopItemWidth();
    ImGui::NewLine();
    changed |= EditElementDragFloat3(&waypoints, "Position: ", &waypoint.pos.x, 0.1f, 0.0f, 0.0f);
    ImGui::NewLine();
    if (ImGui::Button("Delete Waypoint")) {
        DeleteWaypoint(waypoints, index);
        // Tells DrawElementNodes to stop, since the list has shrunk and the waypoint reference no
        // longer names a live element.
        erased = true;
    }
    return changed || erased;
}

} // namespace

bool AINavigationComponent::DrawInspector()
{
    if (!DisplayGameObject::BeginComponentPanel("AI Navigation", *this))
        return false;
    bool changed = false;
    if (ImGui::Button("Add New Waypoint")) {
        // Copied before AddWaypoint so that the undo step restores the list without the new
        // waypoint.
        std::vector<Waypoint> previous = m_waypoints;
        try {
            AddWaypoint();
            RecordWaypoints(m_waypoints, std::move(previous));
            changed = true;
        } catch (const std::runtime_error& error) {
            std::cerr << error.what() << std::endl;
        }
    }
    // Each waypoint's node reports edits to its name and position; a delete ends the loop for this
    // frame.
    changed |= DrawElementNodes(
        m_waypoints, "Waypoint", [](const Waypoint& waypoint) { return waypoint.name; },
        [this](std::size_t index, bool& erased) {
            return DrawWaypoint(m_waypoints, index, erased);
        });
    // Pairs with the true return of BeginComponentPanel; the early return above skips it.
    ImGui::TreePop();
    return changed;
}

} // namespace Vessin
