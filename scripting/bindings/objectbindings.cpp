/*
 * Exposes game objects, components, transforms, the scene manager and the factory to Lua.
 * Transform does most of the work. Its local position and scale are handed out as references into
 * the component, while world position and rotations come out as converted copies. The 2D helpers
 * turn a facing, a target or a parent into changes to the transform. The engine's scene manager
 * and factory become globals read from gEngine at registration time. A scene path is checked
 * against the game folder before the manager sees it.
 */
#include "scripting/bindings/objectbindings.h"

#include "engine/engine.h"
#include "engine/files/filepath.h"
#include "engine/files/regularfile.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2d.h"
#include "engine/math/vector3.h"
#include "graphics/cameracomponent.h"
#include "graphics/spriteanimationcomponent.h"
#include "graphics/spritecomponent.h"
#include "graphics/uitextcomponent.h"
#include "objects/factory.h"
#include "objects/gameobject.h"
#include "objects/scenemanager.h"
#include "objects/transformcomponent.h"
#include "physics/rigidbodycomponent.h"
#include "scripting/ainavigationcomponent.h"
#include "scripting/bindings/mathconversions.h"
#include "scripting/bindings/objectlifetimes.h"
#include "scripting/lua/luastate.h"
#include "scripting/luascriptcomponent.h"

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace Vessin {

namespace {

using Math::Vector2D;

// Scripts read and change a transform's local position and scale in place, as the engine's
// Vector3, which has the maths library's three-float layout.
static_assert(sizeof(Vector3) == sizeof(glm::vec3) && std::is_standard_layout_v<Vector3>,
              "Vector3 must share the layout of glm::vec3");

Vector3& AsVector3(glm::vec3& v)
{
    // Reinterprets the transform's own storage, so a write through the result changes the
    // transform directly. The reference is valid only while the transform lives.
    return *reinterpret_cast<Vector3*>(&v);
}

Vector2D ToVector2D(const glm::vec3& v)
{
    return Vector2D(v.x, v.y, v.z);
}

// The facing in 2D: forward2D turned by the Euler z angle.
Vector2D GetForwardVector2D(const TransformComponent& t)
{
    // forward2D holds the facing before the z rotation, so turning the object also turns the
    // reported facing without forward2D being rewritten.
    Vector2D forward = ToVector2D(t.forward2D);
    return forward.Rotate(t.rotation.z);
}

void SetForwardVector2D(TransformComponent& t, const Vector2D& direction)
{
    Vector2D local = direction;
    // Inverse of GetForwardVector2D: the direction is turned back by rotation.z before it is
    // stored, so reading it back gives the normalised input.
    const Vector2D stored = local.Rotate(-t.rotation.z).GetNormalized();
    t.forward2D = glm::vec3(stored.x, stored.y, stored.z);
}

void SetForwardAngle2D(TransformComponent& t, float degrees)
{
    Vector2D local(degrees);
    // Rotate works in place here, as in SetForwardVector2D, but the result is stored without
    // normalising.
    local.Rotate(-t.rotation.z);
    t.forward2D = glm::vec3(local.x, local.y, local.z);
}

void MoveTowards(TransformComponent& t, const Vector2D& target, float maxDistance)
{
    // Reads and writes the world position, so the target is a world point even for a child
    // transform.
    Vector2D world = ToVector2D(t.GetWorldPosition());
    world.MoveTowards(target, maxDistance);
    t.SetWorldPosition(glm::vec3(world.x, world.y, world.z));
}

// The turn, in degrees within [-maxDegrees, maxDegrees], from the facing toward the target;
// positive is clockwise.
float TurnToward(const TransformComponent& t, const Vector2D& facing, const Vector2D& target,
                 float maxDegrees)
{
    const Vector2D toTarget = target - ToVector2D(t.position);
    // Unlike MoveTowards, the target is measured from the local position. The radians become
    // degrees, and anything above 180 wraps negative. For example, 270 becomes -90, and with
    // maxDegrees 45 it is bounded to -45.
    float degrees = facing.GetCounterClockwiseAngleRad(toTarget) / 3.1415925f * 180.0f;
    if (degrees > 180.0f)
        degrees -= 360.0f;
    // Bounded one side after the other, so that a negative limit gives a defined turn.
    degrees = std::min(degrees, maxDegrees);
    return std::max(degrees, -maxDegrees);
}

void LookAt(TransformComponent& t, const Vector2D& target, float maxDegrees)
{
    // The turn is measured from the rotated forward2D, so it brings GetForwardVector2D toward the
    // target.
    const float turn = TurnToward(t, GetForwardVector2D(t), target, maxDegrees);
    t.RotateAboutLocalAxis(glm::vec3(0.0f, 0.0f, -1.0f), turn);
}

void LookAtAboutY(TransformComponent& t, const Vector2D& target, float maxDegrees)
{
    // Here the facing is (0, -1) turned by the y angle rather than forward2D. The turn is
    // subtracted from rotation.y directly instead of going through RotateAboutLocalAxis.
    Vector2D facing(0.0f, -1.0f, 0.0f);
    facing.Rotate(t.rotation.y);
    t.rotation.y -= TurnToward(t, facing, target, maxDegrees);
}

// Links the transforms' objects; a transform that belongs to no object of the same scene (one a
// script made, which the collector may free) is refused.
void SetParent(TransformComponent& t, TransformComponent* parent)
{
    GameObject* object = t.GetOwner();
    if (!object)
        return;
    if (!parent) {
        object->SetParent(-1);
        return;
    }
    GameObject* parentObject = parent->GetOwner();
    // These refusals are silent; no error reaches the script. A nil parent, by contrast, detaches
    // by setting the parent id to -1.
    if (!parentObject || parentObject->mScene != object->mScene)
        return;
    parentObject->AddChild(object->GetID());
    object->SetParent(parentObject->GetID());
}

// A method that turns the transform about one fixed axis.
template <void (TransformComponent::*Turn)(const glm::vec3&, float)>
auto TurnAbout(float x, float y, float z)
{
    // The axis is captured by value when the binding is built, so each registered function keeps
    // its own fixed axis. The member pointer chooses local or global turning.
    return [axis = glm::vec3(x, y, z)](TransformComponent& t, float degrees) {
        (t.*Turn)(axis, degrees);
    };
}

// A script that names a scene outside its game folder hears so at once, in its own error; the
// load reads through the gate as well. A file that is missing or no regular file is left to the
// scene loader's reports. The system opens no path of PATH_MAX bytes or more, so a longer one is
// refused here rather than kept as the request and printed whole in the loader's report.
void ChangeSceneInsideTheGameFolder(SceneManager& manager, const std::string& path)
{
    // For example, with a PATH_MAX of 4096, a 4096-byte path is refused and the message says at
    // most 4095 bytes.
    if (path.size() >= PATH_MAX)
        throw std::runtime_error("ChangeScene: a path of at most " + std::to_string(PATH_MAX - 1) +
                                 " bytes expected, got one of " + std::to_string(path.size()) +
                                 " bytes");
    const std::string native = NativePath(path);
    RegularFile file;
    std::string error;
    // Opening serves only as the gate's check. Any result other than Outside, success included,
    // goes on to ChangeScene with the same native path.
    if (file.Open(native, O_RDONLY, error) == RegularFile::Result::Outside)
        throw std::runtime_error(path + ": " + error);
    manager.ChangeScene(native);
}

} // namespace

void RegisterLuaGameObject(Lua::LuaState& lua)
{
    TrackObjectLifetimes(lua);
    // name and tag read through the getters and write through Lua::SetCharged, which is given the
    // field, its Kept companion and the property's label. AddComponent and RemoveComponent take
    // the type as a plain integer, as COMPONENT_TYPES gives. GetComponentScript takes no argument
    // or a string. transform is a read-only alias of GetComponentTransform.
    lua.NewUsertype<GameObject>(
        "GameObject", "GetID", &GameObject::GetID, "name",
        Lua::Property(&GameObject::GetName,
                      [](GameObject& o, std::string_view name) {
                          Lua::SetCharged(o.mName, o.mNameKept, name, "GameObject.name");
                      }),
        "tag",
        Lua::Property(&GameObject::GetTag,
                      [](GameObject& o, std::string_view tag) {
                          Lua::SetCharged(o.mTag, o.mTagKept, tag, "GameObject.tag");
                      }),
        "AddComponent", [](GameObject& o, int type) { o.AddComponent(type); }, "RemoveComponent",
        [](GameObject& o, int type) { o.RemoveComponent(type); }, "GetComponentTransform",
        &GameObject::GetComponentTransform, "GetComponentRigidbody",
        &GameObject::GetComponentRigidbody, "GetComponentGraphics",
        &GameObject::GetComponentGraphics, "GetComponentAnimation",
        &GameObject::GetComponentAnimation, "GetComponentCamera", &GameObject::GetComponentCamera,
        "GetComponentAINavigation", &GameObject::GetComponentAINavigation, "GetComponentText",
        &GameObject::GetComponentText, "GetComponentScript",
        Lua::Overload(Lua::Resolve<LuaScriptComponent*() const>(&GameObject::GetComponentScript),
                      Lua::Resolve<LuaScriptComponent*(const std::string&) const>(
                          &GameObject::GetComponentScript)),
        "GetChild", &GameObject::GetChild, "GetParent", &GameObject::GetParent, "transform",
        Lua::ReadOnly(&GameObject::GetComponentTransform), "FindChild", &GameObject::FindChild,
        Lua::Constructors<GameObject()>());
}

void RegisterLuaComponent(Lua::LuaState& lua)
{
    // Transform names Component as its base, so these methods also work on transforms.
    lua.NewUsertype<IComponent>("Component", "Enable", &IComponent::Enable, "Disable",
                                &IComponent::Disable, "SetEnabled", &IComponent::SetEnabled,
                                "ToggleEnable", &IComponent::ToggleEnable, "IsEnabled",
                                &IComponent::IsEnabled);
}

void RegisterLuaComponentTypes(Lua::LuaState& lua)
{
    // Two script names differ from the engine constants: SPRITEANIMATION stands for
    // NEW_SPRITE_ANIMATION, and UI_COMPONENT stands for UI.
    lua.NewEnum("COMPONENT_TYPES", {{"TRANSFORM", TRANSFORM},
                                    {"SPRITE", SPRITE},
                                    {"RIGIDBODY", RIGIDBODY},
                                    {"SCRIPT", SCRIPT},
                                    {"CAMERA", CAMERA},
                                    {"SPRITEANIMATION", NEW_SPRITE_ANIMATION},
                                    {"UI_COMPONENT", UI},
                                    {"AI_STATE", AI_STATE}});
}

void RegisterLuaTransform(Lua::LuaState& lua)
{
    using T = TransformComponent;
    const glm::vec3 front(0.0f, 0.0f, -1.0f);
    // position returns a copy of the world position, so a field change has no effect until the
    // whole value is assigned back. localPosition and localScale return references, so
    // t.localPosition.x = 5 moves the transform at once. LookAt with only a target uses a
    // 360-degree limit. parent reads the stored field and writes through SetParent. Translate and
    // Rotate add to the local position and the Euler rotation.
    lua.NewUsertype<T>(
        "Transform", Lua::Base<IComponent>(), "GetPosition",
        [](const T& t) { return ToVector2D(t.position); }, "GetForwardVector2D",
        &GetForwardVector2D, "SetForwardVector2D",
        Lua::Overload(&SetForwardVector2D, &SetForwardAngle2D), "MoveTowards", &MoveTowards,
        "LookAt",
        Lua::Overload([](T& t, const Vector2D& target) { LookAt(t, target, 360.0f); }, &LookAt),
        "LookAt_Cthulu", &LookAtAboutY, "RotateAboutLocalFront",
        TurnAbout<&T::RotateAboutLocalAxis>(front.x, front.y, front.z), "RotateAboutLocalRight",
        TurnAbout<&T::RotateAboutLocalAxis>(1.0f, 0.0f, 0.0f), "RotateAboutLocalUp",
        TurnAbout<&T::RotateAboutLocalAxis>(0.0f, 1.0f, 0.0f), "RotateAboutGlobalUp",
        TurnAbout<&T::RotateAboutGlobalAxis>(0.0f, 1.0f, 0.0f), "RotateAboutGlobalRight",
        TurnAbout<&T::RotateAboutGlobalAxis>(1.0f, 0.0f, 0.0f), "RotateAboutGlobalFront",
        TurnAbout<&T::RotateAboutGlobalAxis>(front.x, front.y, front.z), "GetForwardVector",
        [](const T& t) { return ToVector2D(t.forward); }, "GetUpVector",
        [](const T& t) { return ToVector2D(t.up); }, "GetRightVector",
        [](const T& t) { return ToVector2D(t.right); }, "TESTSetOrientation",
        [](T& t, const Quaternion& q) { t.rotation = T::QuaternionToEuler(ToGlm(q)); }, "parent",
        Lua::Property([](const T& t) { return t.parent; }, &SetParent), "position",
        Lua::Property([](T& t) { return ToVector3(t.GetWorldPosition()); },
                      [](T& t, const Vector3& v) { t.SetWorldPosition(ToGlm(v)); }),
        "localPosition",
        Lua::Property([](T& t) -> Vector3& { return AsVector3(t.position); },
                      [](T& t, const Vector3& v) { t.position = ToGlm(v); }),
        "localRotation",
        Lua::Property(
            [](const T& t) {
                // Builds the quaternion from the stored Euler angles. Its setter goes through
                // SetRotation, while TESTSetOrientation assigns Euler angles to rotation directly.
                return ToQuaternion(T::EulerToQuaternion(t.rotation.x, t.rotation.y, t.rotation.z));
            },
            [](T& t, const Quaternion& q) { t.SetRotation(ToGlm(q)); }),
        "localScale",
        Lua::Property([](T& t) -> Vector3& { return AsVector3(t.scale); },
                      [](T& t, const Vector3& v) { t.scale = ToGlm(v); }),
        "Translate",
        Lua::Overload([](T& t, const Vector3& v) { t.position += ToGlm(v); },
                      [](T& t, float x, float y, float z) { t.position += glm::vec3(x, y, z); }),
        "Rotate",
        Lua::Overload([](T& t, const Vector3& v) { t.rotation += ToGlm(v); },
                      [](T& t, float x, float y, float z) { t.rotation += glm::vec3(x, y, z); }),
        "localEulerAngles", Lua::ReadOnly([](const T& t) {
            // Round-trips the stored angles through a quaternion, so the result is the helper's
            // form of the rotation rather than the raw field.
            return ToVector3(T::QuaternionToEuler(
                T::EulerToQuaternion(t.rotation.x, t.rotation.y, t.rotation.z)));
        }),
        "eulerAngles", Lua::ReadOnly([](const T& t) {
            return ToVector3(T::QuaternionToEuler(t.GetWorldRotation()));
        }),
        Lua::Constructors<T()>());
}

void RegisterLuaSceneManager(Lua::LuaState& lua)
{
    // ChangeScene goes through the game-folder check above instead of the manager's own method;
    // pausing and unpausing are bound directly.
    lua.NewUsertype<SceneManager>("SceneManager", "ChangeScene", &ChangeSceneInsideTheGameFolder,
                                  "PauseScene", &SceneManager::PauseScene, "UnpauseScene",
                                  &SceneManager::UnpauseScene);
    // As with Factory below, gEngine is read once at registration, so a null engine at that moment
    // leaves a null instance.
    lua.SetInstance("SceneManager", gEngine ? gEngine->mSceneManager : nullptr);
}

void RegisterLuaFactory(Lua::LuaState& lua)
{
    // Instantiate takes either a name alone or a name with a Vector3 position and a Quaternion
    // rotation; both forms return an int32_t.
    lua.NewUsertype<Factory>(
        "Factory", "CreateGameObject", &Factory::CreateGameObject, "CreateEmptyGameObject",
        &Factory::CreateEmptyGameObject, "Instantiate",
        Lua::Overload(Lua::Resolve<int32_t(const std::string&)>(&Factory::Instantiate),
                      Lua::Resolve<int32_t(const std::string&, const Vector3&, const Quaternion&)>(
                          &Factory::Instantiate)),
        "RemoveGameObject", &Factory::RemoveGameObject, "RemoveGameObjectTimed",
        &Factory::RemoveGameObjectTimed, "GetGameObject", &Factory::GetGameObject,
        "FindGameObjectByName", &Factory::FindGameObjectByName);
    lua.SetInstance("Factory", gEngine ? gEngine->mFactory : nullptr);
}

} // namespace Vessin
