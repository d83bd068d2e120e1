#pragma once
#include "objects/icomponent.h"

namespace Vessin {

// Marks an object as a source of sound. It carries only the component base: scripts play sounds
// through the audio system, not through this component.
class AudioSourceComponent : public IComponent {
public:
    static constexpr COMPONENT_TYPES kType = AUDIO_SOURCE;

    IComponent* Clone() const override;
    COMPONENT_TYPES GetType() const override { return kType; }
    // A panel with only its "Remove Component" item; nothing to edit, so always false.
    bool DrawInspector() override;
    // Writes "Audio Source": {"Enabled": ...} into the object's components.
    void Serialize(nlohmann::json& components) const override;
};

} // namespace Vessin
