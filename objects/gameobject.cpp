/*
 * Implements a game object's components, its parent and child links, cloning, destruction and JSON
 * reading and writing. Components come from pools in the object's scene. The object keeps pointers
 * to them in two lists, behaviors and other components, plus a bitmask of the types it holds.
 * Children and parents are stored as ids and looked up in the scene's object holder, so most child
 * walks go through LiveChild to skip slots that now hold another object. Cloning counts the pool
 * room a whole tree needs before making anything, and EntryNeeds counts what DeserializeGameObject
 * would make from JSON, so both can be checked against the scene before anything is created.
 */
#include "objects/gameobject.h"

#include "engine/engine.h"
#include "engine/math/jsonfloat.h"
#include "objects/factory.h"
#include "objects/ibehavior.h"
#include "objects/poolfullerror.h"
#include "objects/scene.h"
#include "objects/structureversion.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace Vessin {

// Takes a slot from the scene's pool for T and returns null when the object has no scene or the
// pool gives nothing. This template does not look at the mask, so calling it twice adds a second
// component of the type; only the numbered overload refuses duplicates.
template <class T> T* GameObject::AddComponent()
{
    if (!mScene)
        return nullptr;
    T* component = mScene->GetComponentHolder<T>().Create();
    if (!component)
        return nullptr;
    // Bumped only after the pool has handed out a component, so a refused add leaves the structure
    // version unchanged.
    StructureVersion::Bump();
    component->mOwnerScene = mScene;
    mComponentMask.set(T::kType);
    component->mOwnerID = mID;
    if constexpr (std::is_base_of_v<IBehavior, T>)
        mBehaviors.push_back(component);
    else
        mComponents.push_back(component);
    return component;
}

namespace {
// A destroyed object keeps its lists, and a slot handed on since names another object's component.
bool Owns(const GameObject& object, const IComponent& component)
{
    return component.mOwnerID == object.mID;
}
} // namespace

// Returns the first entry of the type whose owner id is still this object. With several scripts,
// the one attached earliest wins.
template <class T> T* GameObject::GetComponent() const
{
    if constexpr (std::is_base_of_v<IBehavior, T>) {
        for (IBehavior* behavior : mBehaviors)
            if (behavior->GetType() == T::kType && Owns(*this, *behavior))
                return static_cast<T*>(behavior);
    } else {
        for (IComponent* component : mComponents)
            if (component->GetType() == T::kType && Owns(*this, *component))
                return static_cast<T*>(component);
    }
    return nullptr;
}

namespace {
// Every entry of the type is dropped from the list and marked destroyed; the component's pool slot
// is not touched here.
template <class List> void DestroyAndErase(List& list, COMPONENT_TYPES type)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [type](IComponent* component) {
                                  if (component->GetType() != type)
                                      return false;
                                  component->mState = kStateDestroyed;
                                  return true;
                              }),
               list.end());
}
} // namespace

// For a behavior type, all behaviors of that type go, and the bit is cleared only when no behavior
// of any type is left.
template <class T> void GameObject::RemoveComponent()
{
    StructureVersion::Bump();
    if constexpr (std::is_base_of_v<IBehavior, T>) {
        DestroyAndErase(mBehaviors, T::kType);
        if (mBehaviors.empty())
            mComponentMask.reset(T::kType);
    } else {
        DestroyAndErase(mComponents, T::kType);
        mComponentMask.reset(T::kType);
    }
    // The children's transforms must not keep pointing at the destroyed one.
    if constexpr (std::is_same_v<T, TransformComponent>)
        RelinkTransforms();
}

// For each component kind, checks that its class reports the listed number and explicitly
// instantiates the three templates, so other files can use them with only the declarations.
#define VESSIN_GAMEOBJECT_COMPONENT(name, type, T, key, byNumber)                                  \
    static_assert(T::kType == name, #T " must return its own type number");                        \
    template T* GameObject::AddComponent<T>();                                                     \
    template T* GameObject::GetComponent<T>() const;                                               \
    template void GameObject::RemoveComponent<T>();
VESSIN_COMPONENT_KINDS(VESSIN_GAMEOBJECT_COMPONENT)
#undef VESSIN_GAMEOBJECT_COMPONENT

namespace {
// Whether the type's mask bit is as the operation needs; prints the warning when it is not. A type
// outside the mask raises the text scripts see; the library's own text differs between builds.
bool MaskBitIs(const std::bitset<32>& mask, int type, bool wanted, const char* warning)
{
    // The range matches bitset<32>: type 32 throws. Type 5 with wanted false and bit 5 set prints
    // the warning and returns false.
    if (type < 0 || type > 31)
        throw std::out_of_range("invalid bitset<N> position");
    if (mask.test(type) == wanted)
        return true;
    std::cout << warning << std::endl;
    return false;
}

// Runs the operation with the kind of that number when scripts reach it by number; false else.
template <class Operation> bool ApplyByNumber(int type, Operation operation)
{
    // The result is the kind's kByNumber flag, so a kind that scripts cannot reach by number is
    // not touched and reports false.
    return VisitComponentKind(type, [&](auto kind) {
        if constexpr (decltype(kind)::kByNumber)
            operation(kind);
        return decltype(kind)::kByNumber;
    });
}
} // namespace

// Refuses a type whose bit is already set, so scripts get at most one component of each type this
// way.
void GameObject::AddComponent(int type)
{
    if (!MaskBitIs(mComponentMask, type, false,
                   "[Factory][WARNING] Attempted to add component that already exists."))
        return;
    const bool added =
        ApplyByNumber(type, [this](auto kind) { AddComponent<typename decltype(kind)::Class>(); });
    if (!added)
        std::cout << "[GameObject] AddComponent(COMPONENT_TYPES type) : Invalid Type" << std::endl;
}

void GameObject::RemoveComponent(int type)
{
    if (!MaskBitIs(mComponentMask, type, true,
                   "[Factory][WARNING] Attempted to remove component that dont exist."))
        return;
    const bool removed = ApplyByNumber(
        type, [this](auto kind) { RemoveComponent<typename decltype(kind)::Class>(); });
    // Cleared here even when RemoveComponent<T> kept the bit because other behaviors remain.
    if (removed)
        mComponentMask.reset(type);
}

// Takes a component that already exists, such as a clone, instead of one from the pool. Setting
// the owner id makes Owns accept it.
void GameObject::AttachComponent(IComponent* component)
{
    StructureVersion::Bump();
    if (component->GetType() == SCRIPT) {
        AttachBehavior(static_cast<IBehavior*>(component));
        return;
    }
    mComponents.push_back(component);
    mComponentMask.set(component->GetType());
    component->mOwnerID = mID;
    // An attached transform hangs under the parent's and takes the children back.
    if (component->GetType() == TRANSFORM)
        RelinkTransforms();
}

void GameObject::AttachBehavior(IBehavior* behavior)
{
    StructureVersion::Bump();
    mBehaviors.push_back(behavior);
    mComponentMask.set(behavior->GetType());
    behavior->mOwnerID = mID;
}

// Matches on the script's Name and returns the earliest attached script with that name.
LuaScriptComponent* GameObject::GetComponentScript(const std::string& name) const
{
    for (IBehavior* behavior : mBehaviors)
        if (behavior->GetType() == SCRIPT && behavior->Name == name && Owns(*this, *behavior))
            return static_cast<LuaScriptComponent*>(behavior);
    return nullptr;
}

GameObject* GameObject::Resolve(int32_t id) const
{
    return mScene ? mScene->GetObjectHolder().Get(id) : nullptr;
}

// Refusing child == this keeps a child list that names its own object from looping back to it.
GameObject* GameObject::LiveChild(int32_t id) const
{
    // A destroyed child may have handed its slot on; a slot's new object names another parent.
    GameObject* child = Resolve(id);
    if (!child || child == this || child->mState == kStateDestroyed || child->mParent != mID)
        return nullptr;
    return child;
}

// Only this object's list changes; the child's mParent and transform are left as they are. The
// checks refuse a duplicate, the current parent, any further ancestor and the object itself.
void GameObject::AddChild(int32_t childId)
{
    if (!mScene)
        return;
    if (std::find(mChildren.begin(), mChildren.end(), childId) != mChildren.end())
        return;
    if (childId == mParent)
        return;
    // The walk is bounded by the pool size, so a corrupt parent chain cannot hang it.
    const GameObject* ancestor = Resolve(mParent);
    // The walk starts at the grandparent because the parent was checked above. With C under B
    // under A, C.AddChild(A) visits A and returns.
    ancestor = ancestor ? Resolve(ancestor->mParent) : nullptr;
    for (uint64_t steps = 0; ancestor && steps < mScene->GetObjectHolder().Size(); ++steps) {
        if (ancestor->mID == childId)
            return;
        ancestor = Resolve(ancestor->mParent);
    }
    if (childId == mID)
        return;
    mChildren.push_back(childId);
}

// Follows the child ids through Resolve without LiveChild's checks, recursing with no depth limit.
bool GameObject::IsDescendant(int32_t id) const
{
    for (int32_t childId : mChildren) {
        if (childId == id)
            return true;
        const GameObject* child = Resolve(childId);
        if (child && child != this && child->IsDescendant(id))
            return true;
    }
    return false;
}

// Refuses a no-op, a parent inside its own subtree (which would make a cycle) and itself. Then it
// unlinks from the old parent's list and transform before linking the new transform. Passing -1
// makes the object a root.
void GameObject::SetParent(int32_t parentId)
{
    if (!mScene)
        return;
    if (parentId == mParent || IsDescendant(parentId) || parentId == mID)
        return;
    GameObject* newParent = nullptr;
    if (parentId != -1) {
        newParent = Resolve(parentId);
        // An id that names no live object would link to whatever later takes its slot.
        if (!newParent || newParent->mState == kStateDestroyed)
            return;
    }
    TransformComponent* transform = GetComponentTransform();
    if (GameObject* oldParent = Resolve(mParent)) {
        auto& siblings = oldParent->mChildren;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), mID), siblings.end());
    }
    if (transform && transform->parent)
        transform->DetachFromParent(transform->parent);
    mParent = parentId;
    if (newParent && transform)
        transform->SetParent(newParent->GetComponentTransform());
}

// Unlike LiveChild, this does not check the child's state or parent.
GameObject* GameObject::GetChild(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= mChildren.size())
        return nullptr;
    return Resolve(mChildren[index]);
}

GameObject* GameObject::GetParent() const
{
    return mParent == -1 ? nullptr : Resolve(mParent);
}

// Searches depth-first in child order. With R having children A (child X) and B named X, the
// result is A's child.
GameObject* GameObject::FindChild(const std::string& name) const
{
    for (int32_t childId : mChildren) {
        GameObject* child = Resolve(childId);
        if (!child || child == this)
            continue;
        if (child->mName == name)
            return child;
        if (GameObject* found = child->FindChild(name))
            return found;
    }
    return nullptr;
}

// Points its own transform at the live parent's transform, and each live child's transform at its
// own. After the transform is removed, children get null.
void GameObject::RelinkTransforms()
{
    TransformComponent* transform = GetComponentTransform();
    if (transform) {
        const GameObject* parent = GetParent();
        const bool linked = parent && parent != this && parent->mState != kStateDestroyed;
        transform->parent = linked ? parent->GetComponentTransform() : nullptr;
    }
    for (int32_t childId : mChildren)
        if (GameObject* child = LiveChild(childId))
            if (TransformComponent* childTransform = child->GetComponentTransform())
                childTransform->parent = transform;
}

// Clones into the live scene of the global engine; null when there is no engine or factory.
GameObject* GameObject::Clone() const
{
    if (!gEngine || !gEngine->mFactory)
        return nullptr;
    return Clone(gEngine->mFactory->GetLiveScene());
}

GameObject* GameObject::Clone(Scene& target) const
{
    // Runs before any creation; CloneInto relies on the room it guarantees.
    target.RequireRoom(CloneNeeds());
    return CloneInto(target);
}

PoolNeeds GameObject::CloneNeeds() const
{
    PoolNeeds needs;
    AddCloneNeeds(needs);
    return needs;
}

// Counts exactly what CloneInto makes. A root with a transform and a sprite, plus one live child
// with a transform and two scripts, gives 2 objects, 2 TRANSFORM, 1 SPRITE and 2 SCRIPT.
void GameObject::AddCloneNeeds(PoolNeeds& needs) const
{
    ++needs.objects;
    for (const IComponent* component : mComponents)
        ++needs.components[component->GetType()];
    for (const IBehavior* behavior : mBehaviors)
        ++needs.components[behavior->GetType()];
    for (int32_t childId : mChildren)
        if (const GameObject* child = LiveChild(childId))
            child->AddCloneNeeds(needs);
}

GameObject* GameObject::CloneInto(Scene& target) const
{
    // The target has room for the whole tree, so no creation below is refused.
    GameObject* copy = target.GetObjectHolder().Get(target.CreateGameObject());
    copy->mName = mName;
    copy->mTag = mTag;

    // The copy is taken from the target scene's pool by lending the source that scene a moment.
    auto cloneInto = [&](IComponent* source) {
        Scene* ownScene = source->mOwnerScene;
        source->mOwnerScene = &target;
        IComponent* clone = source->Clone();
        source->mOwnerScene = ownScene;
        return clone;
    };
    for (IComponent* component : mComponents)
        copy->AttachComponent(cloneInto(component));
    for (IBehavior* behavior : mBehaviors)
        copy->AttachBehavior(static_cast<IBehavior*>(cloneInto(behavior)));
    // Overwrites the bits the attaches set, so the copy ends with the source's mask exactly.
    copy->mComponentMask = mComponentMask;

    // The copy is a root: it must not stay linked to its source's parent.
    TransformComponent* transform = copy->GetComponentTransform();
    if (transform)
        transform->parent = nullptr;

    for (int32_t childId : mChildren) {
        const GameObject* child = LiveChild(childId);
        if (!child)
            continue;
        // Recursion follows only live children, matching AddCloneNeeds. Each child copy is linked
        // directly instead of through SetParent.
        GameObject* childCopy = child->CloneInto(target);
        childCopy->mParent = copy->mID;
        copy->mChildren.push_back(childCopy->mID);
        if (TransformComponent* childTransform = childCopy->GetComponentTransform())
            childTransform->parent = transform;
    }
    return copy;
}

// Unlinks from a live parent, then marks the whole subtree. With R having children A (child C) and
// B, DestroySubtree yields [C, A, B, R], and the result is [C, A, B].
std::vector<int32_t> GameObject::Destroy()
{
    StructureVersion::Bump();
    if (GameObject* parent = Resolve(mParent); parent && parent->mState != kStateDestroyed) {
        auto& siblings = parent->mChildren;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), mID), siblings.end());
    }
    std::vector<int32_t> destroyed;
    DestroySubtree(destroyed);
    // The subtree's root is the caller's own id; only the descendants are reported.
    destroyed.pop_back();
    return destroyed;
}

void GameObject::DestroySubtree(std::vector<int32_t>& destroyed)
{
    // Marked first, so that a child list naming an ancestor cannot recurse forever.
    mState = kStateDestroyed;
    for (int32_t childId : mChildren)
        if (GameObject* child = LiveChild(childId))
            child->DestroySubtree(destroyed);
    for (IComponent* component : mComponents)
        component->mState = kStateDestroyed;
    for (IBehavior* behavior : mBehaviors)
        behavior->mState = kStateDestroyed;
    // The object is only flagged inactive and pending removal; its slot is not freed here.
    mActive = false;
    mPendingRemoval = true;
    mComponentMask.reset();
    destroyed.push_back(mID);
}

namespace {

// Raises the same type_error 302 that nlohmann::json raises for a mismatched get, so callers
// handle a single error kind.
[[noreturn]] void ThrowWrongType(const nlohmann::json& value, const char* expected)
{
    throw nlohmann::json::type_error::create(
        302, std::string("type must be ") + expected + ", but is " + value.type_name(), &value);
}

// A pool at its limit refuses the component; the read must fail rather than go on without it.
template <class T> T& AddForReading(GameObject& object)
{
    // A full pool is not asked, so that the limit line is the only report.
    const ComponentHolder<T>* pool =
        object.mScene ? &object.mScene->GetComponentHolder<T>() : nullptr;
    T* component = !pool || pool->HasRoom() ? object.AddComponent<T>() : nullptr;
    if (!component)
        throw PoolFullError(std::string("\"") + ComponentKind<T::kType>::kKey + "\" components",
                            ComponentHolder<T>::kCapacity);
    return *component;
}

// An exact, case-sensitive match against every kind's key.
bool IsComponentKey(const std::string& key)
{
    bool known = false;
    ForEachComponentKind([&](auto kind) { known = known || key == decltype(kind)::kKey; });
    return known;
}

// A missing key only warns: files saved by older versions lack it.
void ReadName(const nlohmann::json& data, const char* key, std::string& into)
{
    const auto member = data.find(key);
    if (member == data.end()) {
        std::cout << "[Serialization] Warning: Serialized file is old. \"" << key
                  << "\" is not found!" << std::endl;
        return;
    }
    // get<std::string> throws a type_error when the value is not a string.
    into = member->get<std::string>();
}

} // namespace

void GameObject::Serialize(nlohmann::json& data) const
{
    data["Name"] = mName;
    data["Tag"] = mTag;
    data["Prefab"] = mPrefabName;
    // Reset to null so that component Serialize calls add into a fresh value. With no components
    // it stays null, and DeserializeGameObject skips a null section.
    data["Components"] = nullptr;
    for (IComponent* component : mComponents)
        component->Serialize(data["Components"]);
    for (IBehavior* behavior : mBehaviors)
        behavior->Serialize(data["Behaviors"]);
    // Children are looked up in this object's own scene, so that any scene saves whole.
    for (int32_t childId : mChildren) {
        const GameObject* child = SavedChild(childId);
        if (!child)
            continue;
        nlohmann::json childData = nlohmann::json::object();
        child->Serialize(childData);
        data["Children"].push_back(std::move(childData));
    }
}

// Inactive children are left out of saves along with destroyed ones.
const GameObject* GameObject::SavedChild(int32_t id) const
{
    const GameObject* child = LiveChild(id);
    return child && child->mActive ? child : nullptr;
}

// Ids come in the order Serialize writes the objects: R with saved children A (child C) and B
// gives [R, A, C, B].
std::vector<int32_t> GameObject::SavedSubtreeIds() const
{
    std::vector<int32_t> ids{mID};
    for (int32_t childId : mChildren) {
        if (const GameObject* child = SavedChild(childId)) {
            const std::vector<int32_t> below = child->SavedSubtreeIds();
            ids.insert(ids.end(), below.begin(), below.end());
        }
    }
    return ids;
}

void GameObject::Deserialize(const nlohmann::json& data)
{
    DeserializeGameObject(data, *this);
}

void GameObject::DeserializeComponents(const nlohmann::json& components)
{
    if (!components.is_object())
        ThrowWrongType(components, "object");
    // A misspelt key ("RigidBody") would otherwise leave the object without the component unseen.
    for (const auto& member : components.items())
        if (!IsComponentKey(member.key()))
            std::cout << "[Serialization][WARNING] " << JsonScopeFile() << " : object \"" << mName
                      << "\" has the unknown component \"" << member.key()
                      << "\"; it is skipped." << std::endl;
    // Kinds are read in ForEachComponentKind's order, not the file's order. A script entry under
    // Components goes through DeserializeScripts.
    ForEachComponentKind([&](auto kind) {
        using Class = typename decltype(kind)::Class;
        const auto member = components.find(decltype(kind)::kKey);
        if (member == components.end())
            return;
        if constexpr (std::is_base_of_v<IBehavior, Class>)
            DeserializeScripts(*member);
        else
            AddForReading<Class>(*this).Deserialize(*member);
    });
}

void GameObject::DeserializeBehaviors(const nlohmann::json& behaviors)
{
    if (!behaviors.is_object())
        ThrowWrongType(behaviors, "object");
    // Only "Script" is read; other keys under Behaviors are ignored without a warning.
    if (const auto scripts = behaviors.find("Script"); scripts != behaviors.end())
        DeserializeScripts(*scripts);
}

// A single value makes one script and an array makes one per element; an empty array adds none.
void GameObject::DeserializeScripts(const nlohmann::json& scripts)
{
    if (!scripts.is_array()) {
        AddForReading<LuaScriptComponent>(*this).Deserialize(scripts);
        return;
    }
    for (const nlohmann::json& script : scripts)
        AddForReading<LuaScriptComponent>(*this).Deserialize(script);
}

void GameObject::DeserializeChildren(const nlohmann::json& children, int depth)
{
    if (!children.is_array())
        ThrowWrongType(children, "array");
    // Checked before anything is created. The root's children arrive at depth 1 and grandchildren
    // at depth 2.
    if (depth > kMaxChildDepth)
        throw std::length_error("children are nested deeper than " +
                                std::to_string(kMaxChildDepth) + " levels");
    TransformComponent* transform = GetComponentTransform();
    for (const nlohmann::json& element : children) {
        // Reached from DeserializeGameObject, which has already refused a target with no scene.
        GameObject& child = mScene->CreateGameObjectForReading();
        const int32_t id = child.mID;
        DeserializeGameObject(element, child, depth);
        // Linked directly: the stored transform values are already local to this parent.
        child.mParent = mID;
        mChildren.push_back(id);
        // The transform fetched before the loop is used for every child. When this object has
        // none, the children's transforms get a null parent.
        if (TransformComponent* childTransform = child.GetComponentTransform())
            childTransform->parent = transform;
    }
}

namespace {

void AddScriptNeeds(const nlohmann::json& scripts, PoolNeeds& needs)
{
    // Counts as DeserializeScripts reads: an array's elements, or one for any other value.
    needs.components[SCRIPT] += scripts.is_array() ? scripts.size() : 1;
}

// As DeserializeGameObject reads: where it would throw, it makes nothing further.
void AddEntryNeeds(const nlohmann::json& data, int depth, PoolNeeds& needs)
{
    // Counted even for a non-object, because DeserializeChildren creates the child before
    // DeserializeGameObject throws on it.
    ++needs.objects;
    if (!data.is_object())
        return;
    const auto components = data.find("Components");
    if (components != data.end() && components->is_object()) {
        // Unknown keys are not counted because DeserializeComponents skips them.
        ForEachComponentKind([&](auto kind) {
            const auto member = components->find(decltype(kind)::kKey);
            if (member == components->end())
                return;
            if (decltype(kind)::kType == SCRIPT)
                AddScriptNeeds(*member, needs);
            else
                ++needs.components[decltype(kind)::kType];
        });
    }
    const auto behaviors = data.find("Behaviors");
    if (behaviors != data.end() && behaviors->is_object())
        if (const auto scripts = behaviors->find("Script"); scripts != behaviors->end())
            AddScriptNeeds(*scripts, needs);
    const auto children = data.find("Children");
    // Uses the same limit as DeserializeChildren: an entry at depth d has its children read at d +
    // 1 only while that is within kMaxChildDepth.
    if (children == data.end() || !children->is_array() || depth + 1 > kMaxChildDepth)
        return;
    for (const nlohmann::json& child : *children)
        AddEntryNeeds(child, depth + 1, needs);
}

} // namespace

// Counts for an entry read at depth 0.
PoolNeeds EntryNeeds(const nlohmann::json& data)
{
    PoolNeeds needs;
    AddEntryNeeds(data, 0, needs);
    return needs;
}

// Names come first, then components, behaviors and children. A missing or null section is skipped.
void DeserializeGameObject(const nlohmann::json& data, GameObject& target, int depth)
{
    if (!data.is_object())
        ThrowWrongType(data, "object");
    if (!target.mScene)
        throw std::invalid_argument("the game object belongs to no scene");
    ReadName(data, "Name", target.mName);
    ReadName(data, "Tag", target.mTag);
    ReadName(data, "Prefab", target.mPrefabName);
    if (const auto components = data.find("Components");
        components != data.end() && !components->is_null())
        target.DeserializeComponents(*components);
    if (const auto behaviors = data.find("Behaviors");
        behaviors != data.end() && !behaviors->is_null())
        target.DeserializeBehaviors(*behaviors);
    if (const auto children = data.find("Children"); children != data.end() && !children->is_null())
        target.DeserializeChildren(*children, depth + 1);
}

} // namespace Vessin
