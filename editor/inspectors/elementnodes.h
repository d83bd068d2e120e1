#pragma once
#include <imgui.h>

#include <cstddef>

namespace Vessin {

// Draws each element of a list as a tree node under the id of its index, titled with
// title(element); drawOpen(index, erased) draws an open node's items and returns whether they
// changed, setting erased when it took the element out of the list. The list is not read again in
// that frame after an erase. True when any element changed.
template <class List, class Title, class DrawOpen>
bool DrawElementNodes(List& list, const char* nodeId, Title title, DrawOpen drawOpen)
{
    bool changed = false;
    bool erased = false;
    for (std::size_t i = 0; i < list.size() && !erased; ++i) {
        ImGui::PushID(static_cast<int>(i));
        ImGui::Separator();
        // The title is only shown: the node keeps its open state while the element is renamed.
        if (ImGui::TreeNode(nodeId, "%s", title(list[i]).c_str())) {
            changed |= drawOpen(i, erased);
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
    return changed;
}

} // namespace Vessin
