/*
 * Checks how a game object adds, removes, finds and clones its components, and how components read
 * and write their JSON. Objects are created in a Scene owned by the fixture, whose pools give each
 * component its owner scene and id. The int-typed AddComponent and RemoveComponent work through
 * the component bit mask, while the template AddComponent builds the given class directly. Console
 * output is compared exactly by capturing stdout around each call. The Component tests use
 * components built outside any scene, which have no owner and cannot be cloned.
 */
#include "objects/scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vessin {
namespace {

class GameObjectTest : public ::testing::Test {
protected:
    // The object lives in the fixture's scene, so the reference is valid only while the fixture
    // exists.
    GameObject& Create() { return *scene.GetObjectHolder().Get(scene.CreateGameObject()); }

    // Runs the action and returns what it printed.
    static std::string Printed(const std::function<void()>& action)
    {
        ::testing::internal::CaptureStdout();
        action();
        return ::testing::internal::GetCapturedStdout();
    }

    // A scene with an empty name is enough, since no file is loaded.
    Scene scene{""};
};

const std::string kAlreadyExists =
    "[Factory][WARNING] Attempted to add component that already exists.\n";
const std::string kDoesNotExist =
    "[Factory][WARNING] Attempted to remove component that dont exist.\n";
const std::string kInvalidType = "[GameObject] AddComponent(COMPONENT_TYPES type) : Invalid Type\n";

TEST_F(GameObjectTest, AddComponentByTypeRefusesDuplicatesAndUnknownTypes)
{
    GameObject& object = Create();
    // Adding by type creates the component in the scene's pool and sets its owner scene and id,
    // which is how GetOwner finds the object again.
    EXPECT_EQ(Printed([&] { object.AddComponent(SPRITE); }), "");
    EXPECT_TRUE(object.mComponentMask.test(SPRITE));
    SpriteComponent* sprite = object.GetComponentGraphics();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->mOwnerScene, &scene);
    EXPECT_EQ(sprite->mOwnerID, object.GetID());
    EXPECT_EQ(sprite->GetOwner(), &object);

    // A second add of a type whose bit is set only warns, and the list keeps a single entry.
    EXPECT_EQ(Printed([&] { object.AddComponent(SPRITE); }), kAlreadyExists);
    EXPECT_EQ(object.mComponents.size(), 1u);

    // Types the type-driven form does not handle never set their bit, so the message repeats.
    for (int type : {int(DIRECTIONAL_LIGHT), int(AUDIO_SOURCE), 12, 31}) {
        // Types 10 and 11 have classes, but only the template form adds them. Types 12 and 31 fit
        // in the 32-bit mask but name no type.
        EXPECT_EQ(Printed([&] { object.AddComponent(type); }), kInvalidType) << type;
        EXPECT_EQ(Printed([&] { object.AddComponent(type); }), kInvalidType) << type;
        EXPECT_FALSE(object.mComponentMask.test(type));
    }
    EXPECT_EQ(object.mComponents.size(), 1u);

    // Adds types 0 through 9, TRANSFORM to AI_NAVIGATION, so 0x3FF sets exactly those ten bits.
    // The script goes to mBehaviors instead of mComponents, so ten types give nine components and
    // one behavior.
    for (int type = TRANSFORM; type <= AI_NAVIGATION; ++type)
        if (type != SPRITE)
            object.AddComponent(type);
    EXPECT_EQ(object.mComponentMask.to_ulong(), 0x3FFul);
    EXPECT_EQ(object.mComponents.size(), 9u);
    EXPECT_EQ(object.mBehaviors.size(), 1u);
}

TEST_F(GameObjectTest, RemoveComponentByType)
{
    GameObject& object = Create();
    // Removing a type whose bit is clear only warns.
    EXPECT_EQ(Printed([&] { object.RemoveComponent(TRANSFORM); }), kDoesNotExist);

    AudioSourceComponent* audio = object.AddComponent<AudioSourceComponent>();
    // The type form does not handle AUDIO_SOURCE: it prints nothing and leaves both the bit and
    // the component in place.
    EXPECT_EQ(Printed([&] { object.RemoveComponent(AUDIO_SOURCE); }), "");
    EXPECT_TRUE(object.mComponentMask.test(AUDIO_SOURCE));
    EXPECT_EQ(audio->mState, kStateAlive);
    ASSERT_EQ(object.mComponents.size(), 1u);

    LuaScriptComponent* scripts[3];
    for (LuaScriptComponent*& script : scripts)
        script = object.AddComponent<LuaScriptComponent>();
    TransformComponent* transform = object.AddComponent<TransformComponent>();
    // One SCRIPT removal clears the bit and destroys every script in mBehaviors, not only one.
    object.RemoveComponent(SCRIPT);
    EXPECT_FALSE(object.mComponentMask.test(SCRIPT));
    EXPECT_TRUE(object.mBehaviors.empty());
    for (LuaScriptComponent* script : scripts)
        EXPECT_EQ(script->mState, kStateDestroyed);

    // The removed transform is marked destroyed and no longer returned, while the other component
    // stays in the list.
    object.RemoveComponent(TRANSFORM);
    EXPECT_EQ(transform->mState, kStateDestroyed);
    EXPECT_EQ(object.GetComponentTransform(), nullptr);
    EXPECT_EQ(object.mComponents, std::vector<IComponent*>{audio});
}

// A script can take a transform off an object in the middle of a hierarchy; its children must not
// keep pointing at the destroyed pool slot, and a transform attached again links both ways.
TEST_F(GameObjectTest, TransformRemovedOrAttachedRelinksTheHierarchy)
{
    // Builds the chain top, middle, child, each with a transform, with links set in both
    // directions.
    GameObject& top = Create();
    GameObject& middle = Create();
    GameObject& child = Create();
    for (GameObject* object : {&top, &middle, &child})
        object->AddComponent<TransformComponent>();
    top.AddChild(middle.GetID());
    middle.SetParent(top.GetID());
    middle.AddChild(child.GetID());
    child.SetParent(middle.GetID());
    ASSERT_EQ(child.GetComponentTransform()->parent, middle.GetComponentTransform());
    // The clone is made before the removal so that a transform can be attached again afterwards.
    // Its copied parent is cleared to show that AttachComponent sets it anew.
    auto* restored = static_cast<TransformComponent*>(middle.GetComponentTransform()->Clone());
    ASSERT_NE(restored, nullptr);
    restored->parent = nullptr;

    middle.RemoveComponent(TRANSFORM);
    EXPECT_EQ(child.GetComponentTransform()->parent, nullptr);

    // Attaching links the new transform to top's transform above it and makes it the parent of
    // child's transform below it.
    middle.AttachComponent(restored);
    EXPECT_EQ(restored->parent, top.GetComponentTransform());
    EXPECT_EQ(child.GetComponentTransform()->parent, restored);
}

TEST_F(GameObjectTest, TypesOutsideTheMaskRaiseOutOfRange)
{
    GameObject& object = Create();
    // -1 converts to a very large unsigned position, so like 32 and 1000 it lies outside the 32
    // bits, and std::bitset throws std::out_of_range.
    for (int type : {-1, 32, 1000}) {
        for (bool add : {true, false}) {
            try {
                add ? object.AddComponent(type) : object.RemoveComponent(type);
                ADD_FAILURE() << type;
            } catch (const std::out_of_range& error) {
                EXPECT_STREQ(error.what(), "invalid bitset<N> position");
            }
        }
    }
    // No bit was set by any of the failing calls.
    EXPECT_TRUE(object.mComponentMask.none());
}

TEST_F(GameObjectTest, GetComponentScriptByName)
{
    GameObject& object = Create();
    EXPECT_EQ(object.GetComponentScript(), nullptr);
    LuaScriptComponent* first = object.AddComponent<LuaScriptComponent>();
    LuaScriptComponent* second = object.AddComponent<LuaScriptComponent>();
    LuaScriptComponent* third = object.AddComponent<LuaScriptComponent>();
    first->Name = "Walk";
    second->Name = "Jump";
    third->Name = "Jump";
    // Without a name, the first script is returned. With a name, the first exact, case-sensitive
    // match is returned, so the second "Jump" is never found.
    EXPECT_EQ(object.GetComponentScript(), first);
    EXPECT_EQ(object.GetComponentScript("Jump"), second);
    EXPECT_EQ(object.GetComponentScript("jump"), nullptr);
}

TEST_F(GameObjectTest, ObjectWithoutSceneDoesNothing)
{
    // A default-built object has id -1 and no scene, so every call that needs a pool or the
    // scene's objects does nothing or returns nullptr. Destroy returns an empty result but still
    // marks the object destroyed.
    GameObject loose;
    EXPECT_EQ(loose.GetID(), -1);
    EXPECT_EQ(loose.AddComponent<TransformComponent>(), nullptr);
    EXPECT_EQ(Printed([&] { loose.AddComponent(TRANSFORM); }), "");
    EXPECT_TRUE(loose.mComponentMask.none());
    EXPECT_TRUE(loose.mComponents.empty());
    loose.AddChild(3);
    loose.SetParent(0);
    EXPECT_TRUE(loose.mChildren.empty());
    EXPECT_EQ(loose.mParent, -1);
    EXPECT_EQ(loose.GetParent(), nullptr);
    EXPECT_EQ(loose.GetChild(0), nullptr);
    EXPECT_EQ(loose.FindChild("x"), nullptr);
    EXPECT_TRUE(loose.Destroy().empty());
    EXPECT_EQ(loose.mState, kStateDestroyed);
}

// Every class reports its type, and a clone is of the same class, in the same scene's pool.
TEST_F(GameObjectTest, EveryClassClonesItsOwnType)
{
    GameObject& object = Create();
    IComponent* components[] = {object.AddComponent<TransformComponent>(),
                                object.AddComponent<SpriteComponent>(),
                                object.AddComponent<RigidbodyComponent>(),
                                object.AddComponent<LuaScriptComponent>(),
                                object.AddComponent<CameraComponent>(),
                                object.AddComponent<SpriteAnimationComponent>(),
                                object.AddComponent<UIComponent>(),
                                object.AddComponent<UITextComponent>(),
                                object.AddComponent<AIStateComponent>(),
                                object.AddComponent<AINavigationComponent>(),
                                object.AddComponent<DirectionalLightComponent>(),
                                object.AddComponent<AudioSourceComponent>()};
    for (int type = 0; type < 12; ++type) {
        IComponent* component = components[type];
        EXPECT_EQ(component->GetType(), type);
        EXPECT_TRUE(object.mComponentMask.test(type));
        component->mEnabled = false;
        IComponent* clone = component->Clone();
        ASSERT_NE(clone, nullptr) << type;
        EXPECT_NE(clone, component);
        EXPECT_EQ(clone->GetType(), type);
        EXPECT_EQ(clone->mOwnerScene, &scene);
        EXPECT_EQ(clone->mOwnerID, object.GetID());
        EXPECT_FALSE(clone->mEnabled);
        EXPECT_EQ(clone->mState, kStateAlive);
    }
    EXPECT_EQ(object.mComponentMask.to_ulong(), 0xFFFul);
}

TEST(Component, NewComponentBelongsToNoObject)
{
    SpriteComponent sprite;
    EXPECT_EQ(sprite.mOwnerScene, nullptr);
    EXPECT_EQ(sprite.mOwnerID, -1);
    EXPECT_TRUE(sprite.IsEnabled());
    EXPECT_EQ(sprite.mState, kStateAlive);
    EXPECT_EQ(sprite.GetOwner(), nullptr);
    // With no owner scene there is no pool for the copy, and Clone returns nullptr.
    EXPECT_EQ(sprite.Clone(), nullptr);
    EXPECT_FALSE(sprite.DrawInspector());

    // ToggleEnable flips the flag, while Disable and SetEnabled set it to a given value.
    sprite.ToggleEnable();
    EXPECT_FALSE(sprite.IsEnabled());
    sprite.ToggleEnable();
    EXPECT_TRUE(sprite.IsEnabled());
    sprite.Disable();
    EXPECT_FALSE(sprite.IsEnabled());
    sprite.SetEnabled(true);
    EXPECT_TRUE(sprite.IsEnabled());
}

TEST(Component, EnabledReadsAndWrites)
{
    UIComponent ui;
    ::testing::internal::CaptureStdout();
    // The flag is cleared first so the read visibly restores the default true when the key is
    // missing.
    ui.mEnabled = false;
    ui.Deserialize(nlohmann::json::object());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "[Deserialize:IComponent] Enabled not found, defaulting bool value to true\n");
    EXPECT_TRUE(ui.mEnabled);

    ui.Deserialize({{"Enabled", false}});
    EXPECT_FALSE(ui.mEnabled);
    nlohmann::json components;
    // Serialize adds one entry, keyed by the class's name, here "UI".
    ui.Serialize(components);
    EXPECT_EQ(components, nlohmann::json::parse(R"({"UI": {"Enabled": false}})"));

    try {
        // Reading a number as a bool throws nlohmann's type_error 302 before anything is assigned,
        // so the flag keeps its earlier false.
        ui.Deserialize({{"Enabled", 1}});
        ADD_FAILURE();
    } catch (const nlohmann::json::type_error& error) {
        EXPECT_EQ(error.id, 302);
        EXPECT_NE(std::string(error.what()).find("type must be boolean, but is number"),
                  std::string::npos);
    }
    EXPECT_FALSE(ui.mEnabled);
}

// Classes whose own fields are not built yet write back every key they were given.
TEST(Component, ClassesWriteOnlyTheirOwnKeys)
{
    // The input carries "Texture" and "Layer", which this class does not keep.
    const auto read = nlohmann::json::parse(
        R"({"Enabled": false, "Texture": "crate", "Layer": {"Name": "Default"}, "m_waypoints": [],
            "m_waypointLinks": []})");
    AINavigationComponent component;
    component.Deserialize(read);
    EXPECT_FALSE(component.mEnabled);
    nlohmann::json components = nullptr;
    component.Serialize(components);
    std::vector<std::string> keys;
    for (const auto& [key, value] : components.at("AI_Navigation").items())
        keys.push_back(key);
    // Only Enabled and the two waypoint keys come back, listed in nlohmann's sorted key order;
    // "Texture" and "Layer" are dropped.
    EXPECT_EQ(keys, (std::vector<std::string>{"Enabled", "m_waypointLinks", "m_waypoints"}));

    // The script component is built: it writes its three keys, a missing name as "Script Name".
    nlohmann::json behaviors;
    LuaScriptComponent first, second;
    first.Deserialize({{"Script", "resource/scripts/a.lua"}, {"Name", "A"}});
    second.Deserialize({{"Script", "resource/scripts/b.lua"}, {"Enabled", false}});
    // Each script appends its own entry to the "Script" array, so two calls give two entries in
    // call order. A missing Enabled reads as true.
    first.Serialize(behaviors);
    second.Serialize(behaviors);
    EXPECT_EQ(behaviors, nlohmann::json::parse(R"({"Script": [
        {"Enabled": true, "Name": "A", "Script": "resource/scripts/a.lua"},
        {"Enabled": false, "Name": "Script Name", "Script": "resource/scripts/b.lua"}]})"));

    // The animation does not read "Enabled": it stays enabled.
    SpriteAnimationComponent animation;
    animation.Deserialize({{"Enabled", false}, {"Speed", 2}});
    EXPECT_TRUE(animation.mEnabled);

    // Both a non-object input and a non-boolean Enabled throw type_error.
    EXPECT_THROW(component.Deserialize(nlohmann::json::array()), nlohmann::json::type_error);
    EXPECT_THROW(first.Deserialize({{"Script", "a.lua"}, {"Enabled", 1}}),
                 nlohmann::json::type_error);
}

} // namespace
} // namespace Vessin
