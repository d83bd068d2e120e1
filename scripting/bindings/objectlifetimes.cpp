#include "scripting/bindings/objectlifetimes.h"

#include "objects/scene.h"
#include "objects/structureversion.h"
#include "scripting/bindings/reachedobjects.h"
#include "scripting/lua/luastate.h"

#include <string>

namespace Vessin {

namespace {

using Lua::Lifetime;

// Every slot reuse and scene load raises the structure version, so a reference confirmed at the
// current version needs no other look. A destroyed object or component stays readable in its slot
// until the slot is handed on, so a reference lives exactly as long as its slot's generation and
// its scene: it answers the same for its object whatever else happens meanwhile.

bool CaptureObject(const void* pointer, Lifetime::Stamp& stamp)
{
    const auto* object = static_cast<const GameObject*>(pointer);
    Scene* scene = object->mScene;
    // An object a script made itself belongs to no scene and lives as long as the script's value.
    if (!scene || scene->GetObjectHolder().Get(object->mID) != object)
        return false;
    stamp.home = scene->GetSerial();
    stamp.generation = scene->GetObjectHolder().GetGeneration(object->mID);
    stamp.objectId = object->mID;
    return true;
}

bool ConfirmObject(const Lifetime::Stamp& stamp)
{
    const Scene* scene = Scene::FindBySerial(stamp.home);
    if (!scene)
        return false;
    const ObjectHolder& objects = scene->GetObjectHolder();
    return objects.Get(stamp.objectId) &&
           objects.GetGeneration(stamp.objectId) == stamp.generation;
}

std::string DescribeObject(const Lua::TypeRecord&, const Lifetime::Stamp& stamp)
{
    return "game object " + std::to_string(stamp.objectId) + " was destroyed";
}

template <class T> bool CaptureComponent(const void* pointer, Lifetime::Stamp& stamp)
{
    const auto* component = static_cast<const T*>(pointer);
    Scene* scene = component->mOwnerScene;
    // A component a script made itself belongs to no scene's pool.
    if (!scene || !scene->GetComponentHolder<T>().Contains(component))
        return false;
    const ComponentHolder<T>& holder = scene->GetComponentHolder<T>();
    stamp.home = scene->GetSerial();
    stamp.slot = static_cast<uint32_t>(holder.SlotOf(component));
    stamp.generation = holder.GetGeneration(stamp.slot);
    stamp.objectId = component->mOwnerID;
    return true;
}

template <class T> bool ConfirmComponent(const Lifetime::Stamp& stamp)
{
    Scene* scene = Scene::FindBySerial(stamp.home);
    if (!scene)
        return false;
    ComponentHolder<T>& holder = scene->GetComponentHolder<T>();
    return stamp.slot < holder.Size() && holder.GetGeneration(stamp.slot) == stamp.generation;
}

std::string DescribeComponent(const Lua::TypeRecord& type, const Lifetime::Stamp& stamp)
{
    if (stamp.objectId < 0)
        return "the " + type.name + " was destroyed";
    return "the " + type.name + " of game object " + std::to_string(stamp.objectId) +
           " was destroyed";
}

// A script that uses an object, or one of its components or their members, may change it.
void NoteReached(const Lifetime::Stamp& stamp)
{
    ReachedObjects::Note(stamp.objectId);
}

const Lifetime& ObjectLifetime()
{
    static const Lifetime lifetime{
        StructureVersion::Counter(), &CaptureObject, &ConfirmObject, &DescribeObject,
        ReachedObjects::Round(),     &NoteReached};
    return lifetime;
}

template <class T> const Lifetime& ComponentLifetime()
{
    static const Lifetime lifetime{StructureVersion::Counter(), &CaptureComponent<T>,
                                   &ConfirmComponent<T>,        &DescribeComponent,
                                   ReachedObjects::Round(),     &NoteReached};
    return lifetime;
}

} // namespace

void TrackObjectLifetimes(Lua::LuaState& lua)
{
    lua_State* L = lua.Handle();
    Lua::RecordOf<GameObject>(L).lifetime = &ObjectLifetime();
    ForEachComponentKind([L](auto kind) {
        using Class = typename decltype(kind)::Class;
        Lua::RecordOf<Class>(L).lifetime = &ComponentLifetime<Class>();
    });
}

} // namespace Vessin
