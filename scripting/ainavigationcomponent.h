#pragma once
#include "objects/icomponent.h"
#include "scripting/waypoint.h"

#include <string>
#include <vector>

namespace Vessin {

// A link between two waypoint names; stored and saved for scripts and tools, never interpreted.
struct WaypointLink {
    std::string first;
    std::string second;
    float length = 0.0f;
};

nlohmann::json WaypointToJson(const Waypoint& waypoint);
Waypoint WaypointsFromJson(const nlohmann::json& data);
nlohmann::json WaypointLinkToJson(const WaypointLink& link);
// "length" is a number, or a boolean read as 0 or 1.
WaypointLink WaypointLinkFromJson(const nlohmann::json& data);

// Named waypoints that an object's scripts read, move, add and remove by name.
class AINavigationComponent : public IComponent {
public:
    static constexpr COMPONENT_TYPES kType = AI_NAVIGATION;

    IComponent* Clone() const override;
    COMPONENT_TYPES GetType() const override { return kType; }
    // The waypoints as undoable fields with add and delete buttons; true when they changed. The
    // links are not shown.
    bool DrawInspector() override;
    // {"Enabled", "m_waypointLinks", "m_waypoints"} under "AI_Navigation", replacing what was there.
    void Serialize(nlohmann::json& components) const override;
    // Reads "Enabled", then the waypoints, then the links; JSON errors propagate to the loader, and
    // a failure in the links leaves the waypoints already read.
    void Deserialize(const nlohmann::json& data) override;
    nlohmann::json ToJson() const;
    void FromJson(const nlohmann::json& data);

    // Appends a waypoint at the owner's position, (0, 0, 0) without an owner or its transform, even
    // when the name is taken; returns the name. Past the script budget it throws and adds nothing.
    std::string AddWaypoint(const std::string& name);
    // The same with the name "Waypoint " + (count + 1).
    std::string AddWaypoint();
    // The first waypoint of that name, added (with a console note) when there is none. The
    // reference lasts until the list changes again.
    Waypoint& FindOrCreateWaypoint(const std::string& name);
    Math::Vector2D GetWaypoint(const std::string& name);
    void SetWaypoint(const std::string& name, const Math::Vector2D& position);
    // Erases the first waypoint of that name; a missing one is reported on the error stream.
    void RemoveWaypoint(const std::string& name);

    std::vector<Waypoint> m_waypoints = {{"Waypoint 1", {}, {}}, {"Waypoint 2", {}, {}}};
    std::vector<WaypointLink> m_waypointLinks;

private:
    std::vector<Waypoint>::iterator FindWaypoint(const std::string& name);
    Math::Vector2D OwnerPosition() const;
};

} // namespace Vessin
