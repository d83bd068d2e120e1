#pragma once
#include "objects/icomponent.h"

namespace Vessin {

// Marks an object as screen-space UI: the UI pass draws its sprite over the image and the UI
// system tests the mouse against its transform every fixed step. The flags hold that test's result.
class UIComponent : public IComponent {
public:
    static constexpr COMPONENT_TYPES kType = UI;

    IComponent* Clone() const override;
    COMPONENT_TYPES GetType() const override { return kType; }
    // Writes "UI" holding only "Enabled".
    void Serialize(nlohmann::json& components) const override;
    // Says what the component does; nothing to edit, so always false.
    bool DrawInspector() override;

    bool mbPrevHover = false;
    bool mbHover = false;
    bool mbOver = false;
    bool mbEntered = false;
    bool mbExited = false;
    bool mbPressed = false;
    bool mbHeld = false;
    bool mbReleased = false;
};

} // namespace Vessin
