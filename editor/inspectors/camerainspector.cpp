// The camera's inspector panel: clip planes, view size and field of view as undoable drags.

#include "editor/displaygameobject.h"
#include "editor/undowidgets.h"
#include "graphics/cameracomponent.h"

#include <imgui.h>

#include <utility>

namespace Vessin {

bool CameraComponent::DrawInspector()
{
    if (!DisplayGameObject::BeginComponentPanel("Camera", *this))
        return false;
    const std::pair<const char*, float*> fields[] = {
        {"Near Plane", &nearClipPlane}, {"Far Plane", &farClipPlane},    {"Width", &mWidth},
        {"Height", &mHeight},           {"Field of View", &fieldOfView},
    };
    bool changed = false;
    for (const auto& [label, value] : fields)
        changed |= EditDragFloat(label, value, 1.0f, 0.0f, 0.0f);
    ImGui::TreePop();
    return changed;
}

} // namespace Vessin
