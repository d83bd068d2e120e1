// The audio source's inspector panel: nothing to edit, only its "Remove Component" item.

#include "audio/audiosourcecomponent.h"
#include "editor/displaygameobject.h"

#include <imgui.h>

namespace Vessin {

bool AudioSourceComponent::DrawInspector()
{
    if (DisplayGameObject::BeginComponentPanel("Audio Source", *this))
        ImGui::TreePop();
    return false;
}

} // namespace Vessin
