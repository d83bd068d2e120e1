#pragma once
#include <string>

namespace Vessin {

// GUI widgets that record each finished edit as one command of the editor's command system, for
// the inspectors. One activation of a field, however many frames of typing or dragging it lasts,
// becomes at most one command, compared at its end with the value at its start. While the editor
// plays, text and drags still change the value but record nothing; the check box records always.

// True when the box was clicked.
bool EditCheckbox(const char* label, bool* value);
// Shows the fallback while the target is empty. Text up to 127 bytes can be typed; a longer stored
// text is shown whole and can be shortened. True when an edit of this field was committed or handed
// over by Tab in this frame; false, drawing nothing, for a null target.
bool EditInputText(const char* label, std::string* target, const std::string& fallback);
// The same result rule, for one float.
bool EditDragFloat(const char* label, float* value, float speed, float min, float max);
// Three or four floats on one line, each tracked and recorded on its own; true when any was.
bool EditDragFloat3(const char* label, float* values, float speed, float min, float max);
bool EditDragFloat4(const char* label, float* values, float speed, float min, float max);

// The same fields on one element of a list that a component holds. The finished edit is recorded
// as an edit of the whole list: adding or deleting elements moves them, and a command must not
// keep pointing into them. Lists: state pairs and waypoints.
template <class List>
bool EditElementText(List* list, const char* label, std::string* target,
                     const std::string& fallback);
template <class List>
bool EditElementDragFloat3(List* list, const char* label, float* values, float speed, float min,
                           float max);

} // namespace Vessin
