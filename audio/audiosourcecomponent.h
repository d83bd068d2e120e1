#pragma once
#include "objects/icomponent.h"

namespace Vessin {

// Marks an object as a source of sound. It keeps the JSON object it was read from and writes it back, so that a scene saved
// and loaded again keeps every key of it.
class AudioSourceComponent : public IComponent {
public:
    static constexpr COMPONENT_TYPES kType = AUDIO_SOURCE;

    IComponent* Clone() const override;
    COMPONENT_TYPES GetType() const override { return kType; }
    void Serialize(nlohmann::json& components) const override;
    void Deserialize(const nlohmann::json& data) override;

private:
    nlohmann::json mData = nlohmann::json::object();
};

} // namespace Vessin
