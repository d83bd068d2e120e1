// objects/: game objects, components and their pools, transforms, scenes, the factory, prefabs.
// Includes engine/ and the other subsystems' component headers; never editor/.
#pragma once
#include "objects/icomponent.h"
#include "objects/poolneeds.h"
#include "scripting/lua/scriptbudget.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace Vessin {

class IBehavior;
class Scene;

// The entity of a scene: a plain record held by value in its scene's object pool and named by its
// id. Its components live in the scene's pools; the record only points at them, so copying or
// destroying it never copies or frees a component. Parent and children are ids in the same scene.
class GameObject {
public:
    // Per-class operations; the type-driven ones below are what scripts call.
    // A new component of the class from the scene's pool, or null without a scene or at the limit.
    template <class T> T* AddComponent();
    template <class T> T* GetComponent() const;
    // Destroys and takes off every component of the class; for the transform, RelinkTransforms
    // follows.
    template <class T> void RemoveComponent();

    // Types 0 to 31 name mask bits; any other raises std::out_of_range.
    void AddComponent(int type);
    void RemoveComponent(int type);

    // Attach components that already exist (clones, undo of a removal). A transform is relinked
    // as RelinkTransforms does.
    void AttachComponent(IComponent* component);
    void AttachBehavior(IBehavior* behavior);

    // The getters scripts know by name.
    TransformComponent* GetComponentTransform() const { return GetComponent<TransformComponent>(); }
    SpriteComponent* GetComponentGraphics() const { return GetComponent<SpriteComponent>(); }
    RigidbodyComponent* GetComponentRigidbody() const { return GetComponent<RigidbodyComponent>(); }
    LuaScriptComponent* GetComponentScript() const { return GetComponent<LuaScriptComponent>(); }
    // The first behaviour with that name.
    LuaScriptComponent* GetComponentScript(const std::string& name) const;
    CameraComponent* GetComponentCamera() const { return GetComponent<CameraComponent>(); }
    SpriteAnimationComponent* GetComponentAnimation() const
    {
        return GetComponent<SpriteAnimationComponent>();
    }
    UITextComponent* GetComponentText() const { return GetComponent<UITextComponent>(); }
    AINavigationComponent* GetComponentAINavigation() const
    {
        return GetComponent<AINavigationComponent>();
    }

    // Hierarchy. The requests that would make a cycle or a duplicate link are refused silently,
    // and so is everything on an object that belongs to no scene.
    void AddChild(int32_t childId);
    // Re-parents this object (-1: a root) keeping its world pose.
    void SetParent(int32_t parentId);
    GameObject* GetChild(int index) const;
    GameObject* GetParent() const;
    // The first descendant of that name, depth first in children order.
    GameObject* FindChild(const std::string& name) const;
    // Points this object's transform at its parent's transform and its live children's transforms
    // at its own (null where there is none), as reading them from a file links them.
    void RelinkTransforms();

    // A copy of this object and its subtree, as a new root of the live scene; null without one.
    // Made whole: when a pool of the scene cannot hold all of it, nothing is made and
    // PoolFullError names the pool.
    GameObject* Clone() const;
    // The same, into the given scene.
    GameObject* Clone(Scene& target) const;
    // What Clone takes from the target scene's pools.
    PoolNeeds CloneNeeds() const;
    // Destroys this object, its components and its whole subtree, and takes it off its parent's
    // children. Returns the ids of the descendants it destroyed.
    std::vector<int32_t> Destroy();

    // Writes this object's JSON: name, tag, prefab name, components, scripts and, nested, the JSON
    // of every active child.
    void Serialize(nlohmann::json& data) const;
    // The ids of this object and of the descendants Serialize writes with it, in the order it
    // writes them, which is the order in which reading that JSON creates them again.
    std::vector<int32_t> SavedSubtreeIds() const;
    // Reads the object's JSON into this object (DeserializeGameObject). JSON errors propagate.
    void Deserialize(const nlohmann::json& data);
    // Reads the members of a "Components" object in the fixed type order, whatever their order in
    // the file.
    void DeserializeComponents(const nlohmann::json& components);
    // Reads the "Script" member of a "Behaviors" object.
    void DeserializeBehaviors(const nlohmann::json& behaviors);

    int32_t GetID() const { return mID; }
    std::string GetName() const { return mName; }
    void SetName(const std::string& name) { mName = name; }
    const std::string& GetTag() const { return mTag; }
    void SetTag(const std::string& tag) { mTag = tag; }

    std::string mPrefabName;
    std::string mName;
    std::string mTag;
    // The script budget's charges for a name and a tag a script set: scripts can make any number
    // of objects (GameObject.new()).
    Lua::ScriptBudget::Charge mNameKept;
    Lua::ScriptBudget::Charge mTagKept;
    int32_t mID = -1;
    bool mActive = true;
    bool mPendingRemoval = false;
    int32_t mState = kStateAlive;
    Scene* mScene = nullptr;
    std::bitset<32> mComponentMask;
    std::vector<IComponent*> mComponents;
    std::vector<IBehavior*> mBehaviors;
    int32_t mParent = -1;
    std::vector<int32_t> mChildren;

private:
    friend void DeserializeGameObject(const nlohmann::json& data, GameObject& target, int depth);

    GameObject* Resolve(int32_t id) const;
    // The child of that id when it is alive and still names this object as its parent.
    GameObject* LiveChild(int32_t id) const;
    // The live child Serialize writes: an active one.
    const GameObject* SavedChild(int32_t id) const;
    bool IsDescendant(int32_t id) const;
    GameObject* CloneInto(Scene& target) const;
    void AddCloneNeeds(PoolNeeds& needs) const;
    void DestroySubtree(std::vector<int32_t>& destroyed);
    // One script component per element of an array, or one for a single object.
    void DeserializeScripts(const nlohmann::json& scripts);
    void DeserializeChildren(const nlohmann::json& children, int depth);
};

// Children nested deeper than this below the object being read are refused, so that reading
// never recurses without bound.
constexpr int kMaxChildDepth = 64;

// Reads a game object's JSON into an object that already lives in its scene's pool: name, tag and
// prefab name, components, scripts, then its children, which are created in the same scene depth
// first. JSON type and missing-key errors propagate to the loader, and so does a full pool; what
// was read before the error stays. Depth counts the parents above target that are being read; a
// child deeper than kMaxChildDepth throws std::length_error.
void DeserializeGameObject(const nlohmann::json& data, GameObject& target, int depth = 0);
// What reading the game object's JSON makes in its scene: the object itself, its components and
// scripts, and its children's, as far as DeserializeGameObject would read them.
PoolNeeds EntryNeeds(const nlohmann::json& data);

} // namespace Vessin
