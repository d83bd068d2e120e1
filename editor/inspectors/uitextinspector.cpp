// The UI text's inspector panel: text, colour, size and reveal settings as undoable fields, with
// reset and step buttons and the reveal's state.

#include "editor/displaygameobject.h"
#include "editor/undowidgets.h"
#include "graphics/uitextcomponent.h"

#include <imgui.h>

namespace Vessin {

bool UITextComponent::DrawInspector()
{
    if (!DisplayGameObject::BeginComponentPanel("UI Text Renderer", *this))
        return false;
    bool changed = EditInputText("Text", &mText, "Example Text 123");
    changed |= EditDragFloat4("Color", &mColor.x, 0.1f, 0.0f, 0.0f);
    changed |= EditDragFloat("Size", &mfSize, 0.5f, 0.0f, 0.0f);
    changed |= EditCheckbox("Static Text?", &mbStaticText);
    if (!mbStaticText) {
        changed |= EditCheckbox("Auto Reset?", &mbAutoReset);
        changed |= EditDragFloat("Text Step Rate", &mfLetterRate, 0.01f, 0.0f, 0.0f);
    }
    if (ImGui::Button("Reset"))
        Reset();
    if (ImGui::Button("Step"))
        Step();
    if (ImGui::TreeNode("Debug##UI Text Component")) {
        DisplayGameObject::BeginReadOnly();
        ImGui::Text("Letter Position : %d", mnLetterIndex);
        ImGui::Text("Display : %s", mbDone ? "DONE" : "NOT DONE");
        DisplayGameObject::EndReadOnly();
        ImGui::TreePop();
    }
    ImGui::TreePop();
    return changed;
}

} // namespace Vessin
