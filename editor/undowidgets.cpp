#include "editor/undowidgets.h"

#include "editor/cmd_editdata.h"
#include "editor/editorcommandsystem.h"
#include "engine/engine.h"
#include "scripting/waypoint.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace Vessin {

namespace {

constexpr std::size_t kTextCapacity = 128;

bool Playing()
{
    return TheEngine().IsPlaying();
}

// The GUI time at which the open edit's drag field was let go after a plain click, while the
// second click of a double-click may still come and open the field for typing; negative when none.
double sClickedAt = -1.0;

// Run right after the widget of that id was drawn. The open edit remembers its widget, so an edit
// left open by a field that was not drawn again, or that Tab or Shift+Tab left, is closed (and
// recorded if changed) before this field opens its own. A drag field let go after a plain click
// keeps its edit open for the double-click time: a double-click types into the field, and the
// edit of its first click must go on, not end as unchanged.
template <class T> bool TrackEdit(ImGuiID widget, T* value, bool typedOnDoubleClick)
{
    EditorCommandSystem& commands = EditorCommands();
    const bool open = commands.EditWidgetEditOpen && commands.mEditWidget == widget;
    const bool clicked = open && sClickedAt >= 0.0;
    if (ImGui::IsItemActivated()) {
        sClickedAt = -1.0;
        if (clicked)
            return false;
        const bool handedOver = commands.mIsEditing;
        if (handedOver)
            commands.EndEdit();
        commands.StartEdit(value);
        commands.EditWidgetEditOpen = true;
        commands.mEditWidget = widget;
        return handedOver;
    }
    if (open && ImGui::IsItemDeactivated()) {
        if (typedOnDoubleClick && ImGui::IsMouseReleased(ImGuiMouseButton_Left) &&
            !ImGui::IsItemDeactivatedAfterEdit()) {
            sClickedAt = ImGui::GetTime();
            return false;
        }
        commands.EndEdit();
        return true;
    }
    if (clicked && ImGui::GetTime() - sClickedAt > ImGui::GetIO().MouseDoubleClickTime) {
        sClickedAt = -1.0;
        commands.EndEdit();
        return true;
    }
    return false;
}

template <class T>
bool InputTextTracked(const char* label, std::string* target, const std::string& fallback,
                      T* tracked)
{
    if (!target)
        return false;
    const ImGuiID widget = ImGui::GetID(label);
    const std::string& shown = target->empty() ? fallback : *target;
    // A stored text longer than the typing limit gets room for itself, so none of it is cut.
    std::vector<char> buffer(std::max(kTextCapacity, shown.size() + 1), '\0');
    std::memcpy(buffer.data(), shown.data(), shown.size());
    if (ImGui::InputText(label, buffer.data(), buffer.size()))
        *target = buffer.data();
    if (Playing())
        return false;
    return TrackEdit(widget, tracked, false);
}

template <class T>
bool DragFloatTracked(const char* label, float* value, float speed, float min, float max,
                      T* tracked)
{
    const ImGuiID widget = ImGui::GetID(label);
    ImGui::DragScalar(label, ImGuiDataType_Float, value, speed, &min, &max, "%.3f");
    if (Playing())
        return false;
    return TrackEdit(widget, tracked, true);
}

// track(i) is the value whose edit records a change of the i-th float.
template <class Track>
bool EditDragFloatN(const char* label, float* values, int count, float speed, float min, float max,
                    Track track)
{
    bool edited = false;
    ImGui::BeginGroup();
    ImGui::PushID(label);
    // Equal widths as the library's own multi-float drags have them, the last taking the rest.
    const float spacing = ImGui::GetStyle().ItemInnerSpacing.x;
    const float full = ImGui::CalcItemWidth();
    const float one = std::max(1.0f, std::floor((full - spacing * (count - 1)) / count));
    const float last = std::max(1.0f, std::floor(full - (one + spacing) * (count - 1)));
    for (int i = 0; i < count; ++i) {
        ImGui::PushID(i);
        ImGui::PushItemWidth(i == count - 1 ? last : one);
        if (i > 0)
            ImGui::SameLine(0.0f, spacing);
        edited = DragFloatTracked("##v", &values[i], speed, min, max, track(i)) || edited;
        ImGui::PopItemWidth();
        ImGui::PopID();
    }
    ImGui::PopID();
    const char* labelEnd = std::strstr(label, "##");
    if (labelEnd != label) {
        ImGui::SameLine(0.0f, spacing);
        ImGui::TextUnformatted(label, labelEnd);
    }
    ImGui::EndGroup();
    return edited;
}

} // namespace

bool EditCheckbox(const char* label, bool* value)
{
    if (!ImGui::Checkbox(label, value))
        return false;
    // The click has flipped the value already; the command keeps the one before it.
    EditorCommands().PushCommand(new CMD_EditData<bool>(value, !*value));
    return true;
}

bool EditInputText(const char* label, std::string* target, const std::string& fallback)
{
    return InputTextTracked(label, target, fallback, target);
}

bool EditDragFloat(const char* label, float* value, float speed, float min, float max)
{
    return DragFloatTracked(label, value, speed, min, max, value);
}

bool EditDragFloat3(const char* label, float* values, float speed, float min, float max)
{
    return EditDragFloatN(label, values, 3, speed, min, max,
                          [values](int i) { return &values[i]; });
}

bool EditDragFloat4(const char* label, float* values, float speed, float min, float max)
{
    return EditDragFloatN(label, values, 4, speed, min, max,
                          [values](int i) { return &values[i]; });
}

template <class List>
bool EditElementText(List* list, const char* label, std::string* target,
                     const std::string& fallback)
{
    return InputTextTracked(label, target, fallback, list);
}

template <class List>
bool EditElementDragFloat3(List* list, const char* label, float* values, float speed, float min,
                           float max)
{
    return EditDragFloatN(label, values, 3, speed, min, max, [list](int) { return list; });
}

using StateList = std::vector<std::pair<std::string, std::string>>;
template bool EditElementText<StateList>(StateList*, const char*, std::string*, const std::string&);
template bool EditElementText<std::vector<Waypoint>>(std::vector<Waypoint>*, const char*,
                                                     std::string*, const std::string&);
template bool EditElementDragFloat3<std::vector<Waypoint>>(std::vector<Waypoint>*, const char*,
                                                           float*, float, float, float);

} // namespace Vessin
