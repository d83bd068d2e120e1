// The AI state machine's inspector panel: its states as undoable name and script fields, with add
// and delete buttons that each make one undo step of the whole list.

#include "editor/displaygameobject.h"
#include "editor/editorcommandsystem.h"
#include "editor/inspectors/elementnodes.h"
#include "editor/undowidgets.h"
#include "scripting/aistatecomponent.h"

#include <imgui.h>

#include <cstddef>
#include <iostream>

namespace Vessin {

namespace {

constexpr float kNameWidth = 100.0f;

void AddState(std::vector<StatePair>& states)
{
    EditorCommandSystem& commands = EditorCommands();
    commands.StartEdit(&states);
    states.emplace_back("New State", "resource/scripts/");
    commands.EndEdit();
}

void DeleteState(std::vector<StatePair>& states, std::size_t index)
{
    if (index >= states.size()) {
        std::cerr << "Attempted to erase invalid element " << index << " in AI State Component"
                  << std::endl;
        return;
    }
    EditorCommandSystem& commands = EditorCommands();
    commands.StartEdit(&states);
    states.erase(states.begin() + static_cast<std::ptrdiff_t>(index));
    commands.EndEdit();
}

// One state's fields; true when they changed or the state was erased.
bool DrawState(std::vector<StatePair>& states, std::size_t index, bool& erased)
{
    bool changed = false;
    StatePair& state = states[index];
    ImGui::PushItemWidth(kNameWidth);
    changed |= EditElementText(&states, "Update State Name", &state.first, "");
    ImGui::PopItemWidth();
    ImGui::NewLine();
    ImGui::Text("Script: %s", state.second.c_str());
    changed |= EditElementText(&states, "Update Script", &state.second, "");
    ImGui::NewLine();
    if (ImGui::Button("Delete Map State")) {
        DeleteState(states, index);
        erased = true;
    }
    return changed || erased;
}

} // namespace

bool AIStateComponent::DrawInspector()
{
    if (!DisplayGameObject::BeginComponentPanel("Finite State Machine (Lua)", *this))
        return false;
    bool changed = false;
    ImGui::Text("AI States:");
    if (ImGui::Button("Add New State")) {
        AddState(state_map);
        changed = true;
    }
    changed |= DrawElementNodes(
        state_map, "State", [](const StatePair& state) { return state.first; },
        [this](std::size_t index, bool& erased) { return DrawState(state_map, index, erased); });
    ImGui::TreePop();
    return changed;
}

} // namespace Vessin
