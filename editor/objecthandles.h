#pragma once
#include "objects/componenttypes.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Vessin {

class GameObject;
class Scene;

// How the editor's commands name game objects of the live scene. A handle is bound to one object
// (its slot and the slot's generation) and is bound again to the object that stands in for it
// when that object is rebuilt: an undone delete, a redone paste, the reload at Stop. A handle
// whose object is gone for good finds nothing, never an object that took the slot later.
class ObjectHandles {
public:
    using Handle = uint32_t;
    static constexpr Handle kNone = 0;

    // The handle of an alive object of the live scene, made on first use; kNone for anything else.
    Handle Of(const GameObject* object);
    // The handles of these objects, in order.
    std::vector<Handle> Of(const std::vector<int32_t>& ids);
    // The alive object the handle names, or null.
    GameObject* Find(Handle handle) const;
    // Binds handles[i] to the object of ids[i] when both lists are as long (the same subtree
    // rebuilt); otherwise only the first to the first, the subtree's root, and the other handles
    // find nothing (all of them, for no ids).
    void RebindSubtree(const std::vector<Handle>& handles, const std::vector<int32_t>& ids);

    // The objects' (id, generation) in the order a scene file holds them (Scene::SavedObjectIds).
    std::vector<std::pair<int32_t, uint32_t>> SavedOrder() const;
    // After the live scene was loaded from a file saved in that order, every handle of a saved
    // object names the object that stands for it; the others find nothing. When the scene does not
    // hold as many objects as the order, nothing is bound.
    void Reloaded(const std::vector<std::pair<int32_t, uint32_t>>& order);

    // A component of that kind was taken off the object outside the commands, from that place
    // among the object's components of its kind; the ones behind it move up one place.
    void ComponentRemoved(const GameObject& object, COMPONENT_TYPES type, uint32_t place);
    // How many such removals the object has seen.
    std::size_t RemovalCount(Handle handle) const;
    // Turns the place a component had when the object had seen `seen` removals into its place
    // now; false when that component was removed since.
    bool PlaceNow(Handle handle, COMPONENT_TYPES type, uint32_t& place, std::size_t seen) const;

    // Every handle finds nothing from now on.
    void Clear();

private:
    struct Removal {
        COMPONENT_TYPES type;
        uint32_t place;
    };
    struct Binding {
        int32_t id;
        uint32_t generation;
        std::vector<Removal> removals;
    };

    static uint64_t Key(int32_t id, uint32_t generation);
    void Bind(Handle handle, int32_t id, uint32_t generation);

    // Handle h is mBindings[h - 1].
    std::vector<Binding> mBindings;
    std::unordered_map<uint64_t, Handle> mByObject;
};

// The console line of a command whose object or component is gone: it changes nothing.
void ReportMissingTarget();

} // namespace Vessin
