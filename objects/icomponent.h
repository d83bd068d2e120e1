#pragma once
#include "objects/componenttypes.h"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace Vessin {

class GameObject;
class Scene;

// Life states shared by components and game objects. A destroyed one stays in its pool slot,
// readable, until the slot is recycled.
constexpr int32_t kStateAlive = 1;
constexpr int32_t kStateDestroyed = 512;

// Base of every component. Components live by value in their scene's pools and are never owned
// by their object or by whoever points at them; destruction is only the state change to 512.
class IComponent {
public:
    virtual ~IComponent() = default;

    // A copy of this component taken from the matching pool of its owner scene, every field
    // copied; null when it has no scene or the pool is full.
    virtual IComponent* Clone() const = 0;
    virtual COMPONENT_TYPES GetType() const = 0;
    virtual void LoadScript() {}
    virtual void Initialize() {}
    // The component's editor panel; true when an edit was made. Until a class draws its own, the
    // panel is a framed tree node named after the component's kind, open the first time it shows.
    virtual bool DrawInspector();
    // Given the game object's components object; the base writes "Enabled" into the object it gets.
    virtual void Serialize(nlohmann::json& data) const;
    // Given the component's own object; the base reads "Enabled".
    virtual void Deserialize(const nlohmann::json& data);

    // The owning object, or null while the component belongs to none.
    GameObject* GetOwner() const;

    void Enable() { mEnabled = true; }
    void Disable() { mEnabled = false; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    void ToggleEnable() { mEnabled = !mEnabled; }
    bool IsEnabled() const { return mEnabled; }

    Scene* mOwnerScene = nullptr;
    int32_t mOwnerID = -1;
    bool mEnabled = true;
    int32_t mState = kStateAlive;
};

} // namespace Vessin
