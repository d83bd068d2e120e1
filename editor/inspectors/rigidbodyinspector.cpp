// The rigid body's inspector panel: body, material and mass sections, the collider with its debug
// view, and the collision filter with the physics system's categories and presets.

#include "editor/cmd_editdata.h"
#include "editor/displaygameobject.h"
#include "editor/editorcommandsystem.h"
#include "editor/undowidgets.h"
#include "engine/engine.h"
#include "graphics/graphicssystem.h"
#include "objects/transformcomponent.h"
#include "physics/physicssystem.h"
#include "physics/rigidbodycomponent.h"

#include <imgui.h>

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

namespace Vessin {

namespace {

static_assert(sizeof(Math::Vector2D) == 3 * sizeof(float), "a vector is drawn as three floats");

// One undoable drag: a single float, or three in a row.
struct DragField {
    const char* label;
    float* values;
    int count;
    float speed;
    float min;
    float max;
};

bool DrawDrags(std::initializer_list<DragField> fields)
{
    bool changed = false;
    for (const DragField& f : fields)
        changed |= f.count == 3 ? EditDragFloat3(f.label, f.values, f.speed, f.min, f.max)
                                : EditDragFloat(f.label, f.values, f.speed, f.min, f.max);
    return changed;
}

// The item chosen in this call, or -1. A stored index that names no item shows as the first, so
// a number from a file or a script never reads past the list.
int ChooseItem(const char* label, int stored, const char* const* items, int count)
{
    int current = stored >= 0 && stored < count ? stored : 0;
    return ImGui::Combo(label, &current, items, count) ? current : -1;
}

// A combo on a stored number; a choice that changes it is one undo step.
template <class T>
bool ChooseValue(const char* label, T* value, const char* const* items, std::size_t count)
{
    const int chosen = ChooseItem(label, static_cast<int>(*value), items, static_cast<int>(count));
    if (chosen < 0 || chosen == static_cast<int>(*value))
        return false;
    EditorCommands().EditData(value, static_cast<T>(chosen));
    return true;
}

// The mass data recomputed from the density; undo brings back the values before.
bool RecalculateMass(RigidbodyComponent& body)
{
    auto* command = new CMD_EditData<Physics::MassData>(&body.mMassData, body.mMassData);
    if (!command)
        return false;
    body.ComputeMass();
    EditorCommands().PushCommand(command);
    return true;
}

// The shape's size factors set to the owner's scale, a box's width and height as one undo step.
bool ScaleCollidersTo(RigidbodyComponent& body, const TransformComponent* transform)
{
    if (!transform)
        return false;
    EditorCommandSystem& commands = EditorCommands();
    const Physics::Collider collider = Physics::InRange(body.mCollider);
    if (collider == Physics::AABB || collider == Physics::OBB) {
        commands.StartRecord();
        commands.EditData(&body.width_scale, transform->scale.x);
        commands.EditData(&body.height_scale, transform->scale.y);
        commands.EndRecord();
    } else {
        commands.EditData(&body.radius_scale, transform->scale.x);
    }
    return true;
}

bool DrawBodySection(RigidbodyComponent& body)
{
    constexpr const char* kBodyTypes[] = {"Static", "Kinematic", "Dynamic"};
    bool changed = ChooseValue("Body Type", &body.mBodyType, kBodyTypes, std::size(kBodyTypes));
    changed |= EditCheckbox("Use Gravity", &body.bUseGravity);
    changed |= EditCheckbox("Use Damping", &body.bUseDamping);
    changed |= EditCheckbox("Fix Rotation", &body.bFixRotation);
    changed |= DrawDrags({
        {"Gravity Scale", &body.gravityScale, 1, 0.01f, 0.0f, 1.0f},
        {"Linear Damping", &body.linearDamping, 1, 0.01f, 0.0f, 1.0f},
        {"Angular Damping", &body.angularDamping, 1, 0.01f, 0.0f, 1.0f},
        {"Velocity", &body.velocity.x, 3, 0.5f, 0.0f, 0.0f},
        {"Angular Velocity", &body.angularVelocity, 1, 0.01f, 0.0f, 0.0f},
        {"Force", &body.force.x, 3, 1.0f, 0.0f, 0.0f},
        {"Torque", &body.torque, 1, 1.0f, 0.0f, 0.0f},
    });
    return changed;
}

bool DrawMaterialAndMass(RigidbodyComponent& body)
{
    ImGui::Text("PhysicsMaterial");
    Physics::Material& material = body.mMaterial;
    bool changed = DrawDrags({
        {"Restitution", &material.restitution, 1, 0.1f, 0.0f, 0.0f},
        {"Density", &material.density, 1, 1.0f, 0.0f, 0.0f},
        {"Static Friction", &material.static_friction, 1, 0.1f, 0.0f, 0.0f},
        {"Dynamic Friction", &material.dynamic_friction, 1, 0.1f, 0.0f, 0.0f},
    });
    ImGui::Text("Mass Data");
    if (ImGui::Button("Recalculate Mass (using Density from ^)"))
        changed |= RecalculateMass(body);
    Physics::MassData& mass = body.mMassData;
    changed |= DrawDrags({
        {"Mass", &mass.mass, 1, 1.0f, 0.0f, 0.0f},
        {"Inertia", &mass.inertia, 1, 1.0f, 0.0f, 0.0f},
        {"Inverse Mass", &mass.inv_mass, 1, 0.1f, 0.0f, 0.0f},
        {"Inverse Inertia", &mass.inv_inertia, 1, 1.0f, 0.0f, 0.0f},
    });
    return changed;
}

// The collider copy of the last physics update; it cannot be edited here.
void DrawColliderDebug(const TransformComponent& collider)
{
    if (!ImGui::TreeNode("Debug##Transform Component"))
        return;
    DisplayGameObject::BeginReadOnly();
    const std::pair<const char*, glm::vec3> values[] = {
        {"Position", collider.position},
        {"Rotation", collider.rotation},
        {"Scale", collider.scale},
    };
    for (auto [label, value] : values)
        ImGui::DragFloat3(label, &value.x, 1.0f, 0.0f, 0.0f, "%.3f");
    DisplayGameObject::EndReadOnly();
    ImGui::TreePop();
}

bool DrawCollisionSection(RigidbodyComponent& body, const TransformComponent* transform)
{
    ImGui::Separator();
    ImGui::Text("Collision");
    constexpr const char* kColliders[] = {"AABB", "Circle", "Point", "Line", "OBB"};
    constexpr const char* kModes[] = {"Sleep", "Trigger", "Awake"};
    bool changed = ChooseValue("Collider", &body.mCollider, kColliders, std::size(kColliders));
    changed |= ChooseValue("Collision Mode", &body.mCollisionMode, kModes, std::size(kModes));
    changed |= DrawDrags({{"Collider Offset", &body.colliderOffset.x, 3, 0.5f, 0.0f, 0.0f}});
    if (gEngine->mGraphicsSystem)
        ImGui::Checkbox("Editor Setting: Draw All Colliders.",
                        &gEngine->mGraphicsSystem->mDebugRenderer.mDrawColliders);
    if (ImGui::Button("Scale Colliders to TransformComponent"))
        changed |= ScaleCollidersTo(body, transform);
    ImGui::Text("Circle Collider");
    changed |= DrawDrags({{"Radius Scale", &body.radius_scale, 1, 0.25f, 0.0f, 0.0f}});
    ImGui::Text("Rect Collider");
    changed |= DrawDrags({
        {"Width Scale", &body.width_scale, 1, 0.25f, 0.0f, 0.0f},
        {"Height Scale", &body.height_scale, 1, 0.25f, 0.0f, 0.0f},
    });
    DrawColliderDebug(body.colliderTransform);
    return changed;
}

// The category names from bit 0 up to the first empty one.
std::vector<const char*> CategoryNames(const PhysicsSystem& physics)
{
    std::vector<const char*> names;
    for (const std::string& name : physics.mFilterBitNames) {
        if (name.empty())
            break;
        names.push_back(name.c_str());
    }
    return names;
}

// "Custom Filter", then the presets from 1 up to the first whose own group index is 0.
std::vector<const char*> FilterNames(const PhysicsSystem& physics)
{
    std::vector<const char*> names = {"Custom Filter"};
    for (int32_t i = 1; i < PhysicsSystem::kFilterCount; ++i) {
        const CollisionFilter& preset = physics.mFilterPresets[i];
        if (preset.groupIndex == 0)
            break;
        names.push_back(preset.name.c_str());
    }
    return names;
}

// A category puts the body in that category's preset: index, bits and group are one undo step.
bool DrawCategory(CollisionFilter& filter, const std::vector<const char*>& names)
{
    const int chosen =
        ChooseItem("Category", filter.categoryIndex, names.data(), static_cast<int>(names.size()));
    if (chosen < 0)
        return false;
    const std::bitset<16> bits = std::bitset<16>().set(static_cast<std::size_t>(chosen));
    const int32_t group = chosen + 1;
    if (chosen == filter.categoryIndex && bits == filter.categoryBits && group == filter.groupIndex)
        return false;
    EditorCommandSystem& commands = EditorCommands();
    commands.StartRecord();
    commands.EditData(&filter.categoryIndex, int32_t{chosen});
    commands.EditData(&filter.categoryBits, bits);
    commands.EditData(&filter.groupIndex, group);
    commands.EndRecord();
    return true;
}

// The flag and the mask bits built from all sixteen flags are one undo step, so undo and redo
// keep them in step.
void SetMaskFlag(CollisionFilter& filter, std::size_t bit, bool value)
{
    std::bitset<16> bits;
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = i == bit ? value : filter.maskFlags[i];
    EditorCommandSystem& commands = EditorCommands();
    commands.StartRecord();
    commands.EditData(&filter.maskFlags[bit], value);
    commands.EditData(&filter.maskBits, bits);
    commands.EndRecord();
}

// One box per category. The body's own filter is edited; a preset's mask is only shown.
bool DrawMask(RigidbodyComponent& body, const PhysicsSystem& physics,
              const std::vector<const char*>& names)
{
    const CollisionFilter& shown = physics.FilterInEffect(body);
    const bool editable = &shown == &body.collisionFilter;
    if (!editable)
        DisplayGameObject::BeginReadOnly();
    int clicked = -1;
    for (std::size_t i = 0; i < names.size(); ++i) {
        bool flag = shown.maskFlags[i];
        if (ImGui::Checkbox(names[i], &flag))
            clicked = static_cast<int>(i);
    }
    if (!editable)
        DisplayGameObject::EndReadOnly();
    if (!editable || clicked < 0)
        return false;
    const std::size_t bit = static_cast<std::size_t>(clicked);
    SetMaskFlag(body.collisionFilter, bit, !body.collisionFilter.maskFlags[bit]);
    return true;
}

bool DrawFilterSection(RigidbodyComponent& body)
{
    ImGui::Separator();
    ImGui::Text("Collision Filter");
    const PhysicsSystem* physics = gEngine->mPhysicsSystem;
    if (!physics)
        return false;
    const std::vector<const char*> categories = CategoryNames(*physics);
    const std::vector<const char*> filters = FilterNames(*physics);
    bool changed = DrawCategory(body.collisionFilter, categories);
    changed |= ChooseValue("Current Filter", &body.collisionFilter.groupIndex, filters.data(),
                           filters.size());
    changed |= DrawMask(body, *physics, categories);
    return changed;
}

} // namespace

bool RigidbodyComponent::DrawInspector()
{
    if (!DisplayGameObject::BeginComponentPanel("Rigidbody 2D", *this))
        return false;
    ImGui::PushItemWidth(ImGui::GetWindowWidth() * 0.5f);
    bool changed = DrawBodySection(*this);
    changed |= DrawMaterialAndMass(*this);
    changed |= DrawCollisionSection(*this, GetOwnerTransform());
    changed |= DrawFilterSection(*this);
    ImGui::PopItemWidth();
    ImGui::TreePop();
    return changed;
}

} // namespace Vessin
