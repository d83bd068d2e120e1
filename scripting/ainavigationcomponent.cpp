/*
 * Gives each object a list of named 2D waypoints and a list of named links, saved to and loaded
 * from JSON. Scripts use it to look up, add, move and remove waypoints by name. Serialize writes
 * the ToJson object under "AI_Navigation" and then lets the base class add its fields to it.
 * Deserialize reads the base fields first, then replaces the waypoints, then the links. A waypoint
 * added at run time takes the owner's transform position and holds a script-budget charge. A
 * loaded waypoint holds no charge. A name lookup reaches the first match in list order.
 */
#include "scripting/ainavigationcomponent.h"

#include "engine/math/jsonfloat.h"
#include "objects/gameobject.h"
#include "objects/scene.h"
#include "objects/transformcomponent.h"
#include "scripting/jsonarray.h"

#include <algorithm>
#include <iostream>
#include <utility>

namespace Vessin {

nlohmann::json WaypointToJson(const Waypoint& waypoint)
{
    return {{"name", waypoint.name}, {"pos", waypoint.pos}};
}

Waypoint WaypointsFromJson(const nlohmann::json& data)
{
    // The third member, the budget charge, is left empty, so waypoints read from a file are not
    // counted against the script budget.
    return {data.at("name").get<std::string>(), data.at("pos").get<Math::Vector2D>(), {}};
}

nlohmann::json WaypointLinkToJson(const WaypointLink& link)
{
    return {{"first", link.first}, {"length", link.length}, {"second", link.second}};
}

WaypointLink WaypointLinkFromJson(const nlohmann::json& data)
{
    // The braces follow the struct's member order (first, second, length), not the order of the
    // JSON keys.
    return {data.at("first").get<std::string>(), data.at("second").get<std::string>(),
            ReadJsonFloat(data.at("length"), "length")};
}

IComponent* AINavigationComponent::Clone() const
{
    // Without an owning scene there is nothing to copy the component into, so the clone is null.
    return mOwnerScene ? mOwnerScene->CopyComponent(*this) : nullptr;
}

nlohmann::json AINavigationComponent::ToJson() const
{
    return {{"Enabled", mEnabled},
            {"m_waypointLinks", ArrayToJson(m_waypointLinks, WaypointLinkToJson)},
            {"m_waypoints", ArrayToJson(m_waypoints, WaypointToJson)}};
}

void AINavigationComponent::FromJson(const nlohmann::json& data)
{
    m_waypoints = ArrayFromJson<Waypoint>(data, "m_waypoints", WaypointsFromJson);
    m_waypointLinks = ArrayFromJson<WaypointLink>(data, "m_waypointLinks", WaypointLinkFromJson);
}

void AINavigationComponent::Serialize(nlohmann::json& components) const
{
    // operator[] makes the key when it is missing, and the assignment replaces whatever was there.
    nlohmann::json& data = components["AI_Navigation"];
    data = ToJson();
    // The base class writes into the same object after ToJson, so its fields are the last ones
    // written.
    IComponent::Serialize(data);
}

void AINavigationComponent::Deserialize(const nlohmann::json& data)
{
    IComponent::Deserialize(data);
    FromJson(data);
}

std::vector<Waypoint>::iterator AINavigationComponent::FindWaypoint(const std::string& name)
{
    return std::find_if(m_waypoints.begin(), m_waypoints.end(),
                        [&name](const Waypoint& waypoint) { return waypoint.name == name; });
}

Math::Vector2D AINavigationComponent::OwnerPosition() const
{
    // A component made by a script has no owner and so never reaches into a scene.
    const GameObject* owner = GetOwner();
    // The mask is checked before the transform is fetched, so an owner without one falls back to
    // the origin.
    if (!owner || !owner->mComponentMask.test(TRANSFORM))
        return {};
    const TransformComponent* transform = owner->GetComponentTransform();
    if (!transform)
        return {};
    return {transform->position.x, transform->position.y, transform->position.z};
}

std::string AINavigationComponent::AddWaypoint(const std::string& name)
{
    // The charge covers the struct plus the name's bytes; a name "Gate" adds 4 to
    // sizeof(Waypoint). It is taken before the append and then moves into the entry, so it lives
    // exactly as long as the waypoint.
    auto kept =
        Lua::ScriptBudget::Charge::Take(sizeof(Waypoint) + name.size(), "AINavigation waypoint");
    m_waypoints.push_back({name, OwnerPosition(), std::move(kept)});
    return name;
}

std::string AINavigationComponent::AddWaypoint()
{
    // With two waypoints the new name is "Waypoint 3". After a removal, the name can repeat one
    // already in the list.
    return AddWaypoint("Waypoint " + std::to_string(m_waypoints.size() + 1));
}

Waypoint& AINavigationComponent::FindOrCreateWaypoint(const std::string& name)
{
    const auto found = FindWaypoint(name);
    if (found != m_waypoints.end())
        return *found;
    // These notes go to standard output, unlike RemoveWaypoint's, which go to the error stream.
    std::cout << "Cannot find waypoint: \"" << name << "\"" << std::endl;
    std::cout << "Automatically creating new waypoint..." << std::endl;
    AddWaypoint(name);
    // Taken after the append, which may have moved the list.
    return m_waypoints.back();
}

Math::Vector2D AINavigationComponent::GetWaypoint(const std::string& name)
{
    // The reference is read at once, before anything else can change the list.
    return FindOrCreateWaypoint(name).pos;
}

void AINavigationComponent::SetWaypoint(const std::string& name, const Math::Vector2D& position)
{
    FindOrCreateWaypoint(name).pos = position;
}

void AINavigationComponent::RemoveWaypoint(const std::string& name)
{
    const auto found = FindWaypoint(name);
    if (found == m_waypoints.end()) {
        std::cerr << "Cannot find waypoint: \"" << name << "\"" << std::endl;
        return;
    }
    // Erasing shifts the later entries down, so references to them no longer hold.
    m_waypoints.erase(found);
}

} // namespace Vessin
