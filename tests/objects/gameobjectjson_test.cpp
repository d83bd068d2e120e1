/*
 * Checks DeserializeGameObject and GameObject::Serialize: names and tags, component and script
 * keys, child trees, and how bad input, deep nesting and full pools fail. Each read creates a
 * fresh object in the fixture's scene, and children are created in that scene as the tree is read,
 * so ids follow creation order. Write produces the JSON a scene file holds for one object, and
 * many tests read that output back to show a round trip. Console warnings are compared exactly by
 * capturing stdout.
 */
#include "engine/math/jsonfloat.h"
#include "objects/poolfullerror.h"
#include "objects/scene.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vessin {
namespace {

using nlohmann::json;

class GameObjectJsonTest : public ::testing::Test {
protected:
    GameObject& Create() { return *scene.GetObjectHolder().Get(scene.CreateGameObject()); }

    GameObject& Read(const json& data)
    {
        // The target is created before reading, so even a read that throws leaves at least this
        // object in the scene.
        GameObject& object = Create();
        DeserializeGameObject(data, object);
        return object;
    }

    static json Write(const GameObject& object)
    {
        // Starting from an empty object means the result holds only the keys Serialize writes.
        json data = json::object();
        object.Serialize(data);
        return data;
    }

    static std::string Printed(const std::function<void()>& action)
    {
        ::testing::internal::CaptureStdout();
        action();
        return ::testing::internal::GetCapturedStdout();
    }

    static json Transform(float x, float y, float z = 0.0f)
    {
        // A full transform block with every key the transform reads; z defaults to 0.
        return {{"Enabled", true},
                {"Position", {{"x", x}, {"y", y}, {"z", z}}},
                {"Rotation", {{"x", 0.0}, {"y", 0.0}, {"z", 0.0}}},
                {"Scale", {{"x", 1.0}, {"y", 1.0}, {"z", 1.0}}}};
    }

    Scene scene{""};
};

TEST_F(GameObjectJsonTest, ObjectWithoutComponentsWritesNullAndReadsBackQuietly)
{
    GameObject& object = Create();
    object.mName = "Empty";
    object.mTag = "Marker";
    object.mPrefabName = "Spawner";
    const json data = Write(object);
    // An object without components still writes "Components", as null, and reading that null back
    // prints nothing.
    EXPECT_EQ(
        data,
        json::parse(
            R"({"Components": null, "Name": "Empty", "Prefab": "Spawner", "Tag": "Marker"})"));

    GameObject* copy = nullptr;
    EXPECT_EQ(Printed([&] { copy = &Read(data); }), "");
    EXPECT_EQ(copy->mName, "Empty");
    EXPECT_EQ(copy->mTag, "Marker");
    EXPECT_EQ(copy->mPrefabName, "Spawner");
    EXPECT_TRUE(copy->mComponents.empty());
    EXPECT_TRUE(copy->mBehaviors.empty());
    EXPECT_TRUE(copy->mComponentMask.none());
}

TEST_F(GameObjectJsonTest, MissingNamesWarnAndKeepTheCreatedName)
{
    GameObject* object = nullptr;
    const std::string out = Printed([&] { object = &Read(json::object()); });
    // Each missing key warns once, in the order Name, Tag, Prefab. The name then keeps the one
    // given at creation, which includes the object's id.
    EXPECT_EQ(out, "[Serialization] Warning: Serialized file is old. \"Name\" is not found!\n"
                   "[Serialization] Warning: Serialized file is old. \"Tag\" is not found!\n"
                   "[Serialization] Warning: Serialized file is old. \"Prefab\" is not found!\n");
    EXPECT_EQ(object->mName, "Game Object " + std::to_string(object->mID));
}

TEST_F(GameObjectJsonTest, UnknownComponentKeysAreNamedAndTheOthersRead)
{
    // The scope names the file, so the warnings can say where the object came from.
    const JsonFloatScope file("resource/scene/level.scene");
    GameObject* object = nullptr;
    const std::string out = Printed([&] {
        object = &Read({{"Name", "Floor"},
                        {"Tag", ""},
                        {"Prefab", ""},
                        {"Components",
                         {{"RigidBody", json::object()},
                          {"Transform", Transform(1, 2)},
                          {"transform", nullptr}}}});
    });
    const std::string line = "[Serialization][WARNING] resource/scene/level.scene : object "
                             "\"Floor\" has the unknown component ";
    // Keys are matched exactly, so "RigidBody" and the lower-case "transform" are unknown. They
    // are warned about in nlohmann's sorted key order and skipped, while "Transform" is still
    // read.
    EXPECT_EQ(out, line + "\"RigidBody\"; it is skipped.\n" + line + "\"transform\"; it is skipped.\n");
    ASSERT_NE(object->GetComponentTransform(), nullptr);
    EXPECT_EQ(object->GetComponentTransform()->position.y, 2.0f);
    EXPECT_EQ(object->mComponents.size(), 1u);
}

TEST_F(GameObjectJsonTest, ScriptsAreWrittenUnderBehaviorsInOrderAndReadInEveryForm)
{
    const json first = {{"Enabled", true}, {"Name", "first"}, {"Script", "first.lua"}};
    const json second = {{"Enabled", false}, {"Name", "second"}, {"Script", "second.lua"}};
    GameObject& object = Read(
        {{"Name", "A"}, {"Tag", ""}, {"Prefab", ""}, {"Behaviors", {{"Script", {first, second}}}}});
    // Scripts set the SCRIPT bit and fill mBehaviors, never mComponents.
    ASSERT_EQ(object.mBehaviors.size(), 2u);
    EXPECT_TRUE(object.mComponentMask.test(SCRIPT));
    EXPECT_TRUE(object.mComponents.empty());

    const json data = Write(object);
    EXPECT_TRUE(data.at("Components").is_null()) << "scripts are not components";
    // Scripts are written as an array under Behaviors/Script in read order, while Components stays
    // null.
    EXPECT_EQ(data.at("Behaviors"), json({{"Script", {first, second}}}));
    EXPECT_EQ(Write(Read(data)).at("Behaviors"), data.at("Behaviors"))
        << "read back in the same order";

    // Older files: a single object, under "Components" or under "Behaviors".
    for (const char* place : {"Components", "Behaviors"}) {
        GameObject& old =
            Read({{"Name", "B"}, {"Tag", ""}, {"Prefab", ""}, {place, {{"Script", first}}}});
        ASSERT_EQ(old.mBehaviors.size(), 1u) << place;
        EXPECT_TRUE(old.mComponents.empty()) << place;
        EXPECT_EQ(Write(old).at("Behaviors"), json({{"Script", {first}}})) << place;
    }
}

TEST_F(GameObjectJsonTest, ComponentsAreReadInTypeOrderWhateverTheFileOrder)
{
    // Every key with the "Enabled" flag only, but the rigid body, whose keys are all required:
    // the object sorts them alphabetically, which puts "Audio Source" first and "Transform" last.
    const json enabled = {{"Enabled", true}};
    json components = {{"Transform", Transform(0, 0)}};
    for (const char* key : {"Audio Source", "SpriteAnimation", "UI", "Directional Light"})
        components[key] = enabled;
    // Uses the rigid body's own Serialize to get a complete block under its own key.
    RigidbodyComponent().Serialize(components);
    // The sprite, the camera, the UI text and the AI components need their own keys.
    components["Sprite"] = json::parse(R"({"Enabled": true, "Mesh Type": "Default Rect",
        "Texture Name": "crate", "Tint Color": {"w": 1.0, "x": 1.0, "y": 1.0, "z": 1.0},
        "isAnimated": false, "mShaderName": "Default", "mSortingLayer": "Default",
        "mnOrderInLayer": 0})");
    components["Camera"] = json::parse(R"({"Enabled": true, "FarClipPlane": 250.0,
        "FieldOfView": 45.0, "Height": 9.0, "NearClipPlane": 0.5, "Width": 16.0})");
    components["UIText"] = json::parse(R"({"Enabled": true, "mText": "Hi", "mfSize": 1.0,
        "mColor": {"w": 1.0, "x": 1.0, "y": 1.0, "z": 1.0}, "mbStaticText": true,
        "mfLetterRate": 0.5})");
    components["AI_State"] = json::parse(R"({"Enabled": true, "state_map": []})");
    components["AI_Navigation"] =
        json::parse(R"({"Enabled": true, "m_waypointLinks": [], "m_waypoints": []})");
    GameObject& object =
        Read({{"Name", "All"}, {"Tag", ""}, {"Prefab", ""}, {"Components", components}});

    // mComponents follows the type numbers 0 to 11 and skips SCRIPT, number 3, whatever the key
    // order in the file.
    std::vector<COMPONENT_TYPES> types;
    for (IComponent* component : object.mComponents)
        types.push_back(component->GetType());
    EXPECT_EQ(types, (std::vector<COMPONENT_TYPES>{
                         TRANSFORM, SPRITE, RIGIDBODY, CAMERA, NEW_SPRITE_ANIMATION, UI, UI_TEXT,
                         AI_STATE, AI_NAVIGATION, DIRECTIONAL_LIGHT, AUDIO_SOURCE}));
    // 0xFF7 is bits 0 through 11 with bit 3 cleared.
    EXPECT_EQ(object.mComponentMask.to_ulong(), 0xFF7u) << "every bit but the script's";
    // The sprite animation writes every key of its form.
    json written = components;
    written["SpriteAnimation"] = {
        {"Anim Name", ""}, {"Enabled", true}, {"Start Seq", ""}, {"Texture Name", ""}};
    EXPECT_EQ(Write(object).at("Components"), written);
}

TEST_F(GameObjectJsonTest, ChildrenAreCreatedDepthFirstAndLinkedToTheParentTransform)
{
    const json data = json::parse(R"({
        "Name": "Root", "Tag": "", "Prefab": "",
        "Components": {"Transform": {"Enabled": true, "Position": {"x": 10, "y": 0, "z": 0},
                       "Rotation": {"x": 0, "y": 0, "z": 0}, "Scale": {"x": 2, "y": 2, "z": 1}}},
        "Children": [
            {"Name": "A", "Tag": "", "Prefab": "",
             "Components": {"Transform": {"Enabled": true, "Position": {"x": 1, "y": 0, "z": 0},
                            "Rotation": {"x": 0, "y": 0, "z": 0}, "Scale": {"x": 1, "y": 1, "z": 1}}},
             "Children": [{"Name": "A1", "Tag": "", "Prefab": "",
                           "Components": {"Transform": {"Enabled": true, "Position": {"x": 0, "y": 1, "z": 0},
                                          "Rotation": {"x": 0, "y": 0, "z": 0}, "Scale": {"x": 1, "y": 1, "z": 1}}}}]},
            {"Name": "B", "Tag": "", "Prefab": "", "Components": null},
            {"Name": "C", "Tag": "", "Prefab": "",
             "Components": {"Transform": {"Enabled": true, "Position": {"x": 0, "y": 0, "z": 0},
                            "Rotation": {"x": 0, "y": 0, "z": 0}, "Scale": {"x": 1, "y": 1, "z": 1}}}}
        ]})");
    // Children are created depth first, so the ids run Root 0, A 1, A1 2, B 3, C 4. Each child's
    // mParent and its parent's mChildren are filled in.
    GameObject& root = Read(data);
    auto named = [&](int32_t id) {
        return scene.GetObjectHolder().Get(id)->mName;
    };
    ASSERT_EQ(scene.GetObjectHolder().Size(), 5u);
    EXPECT_EQ((std::vector<std::string>{named(0), named(1), named(2), named(3), named(4)}),
              (std::vector<std::string>{"Root", "A", "A1", "B", "C"}));
    EXPECT_EQ(root.mChildren, (std::vector<int32_t>{1, 3, 4}));
    EXPECT_EQ(scene.GetObjectHolder().Get(1)->mChildren, (std::vector<int32_t>{2}));
    for (int32_t id : {1, 3, 4})
        EXPECT_EQ(scene.GetObjectHolder().Get(id)->mParent, 0);
    EXPECT_EQ(scene.GetObjectHolder().Get(2)->mParent, 1);

    // A child's transform is parented to its parent object's transform. B has no components and so
    // no transform.
    TransformComponent* rootTransform = root.GetComponentTransform();
    EXPECT_EQ(scene.GetObjectHolder().Get(1)->GetComponentTransform()->parent, rootTransform);
    EXPECT_EQ(scene.GetObjectHolder().Get(3)->GetComponentTransform(), nullptr);
    EXPECT_EQ(scene.GetObjectHolder().Get(4)->GetComponentTransform()->parent, rootTransform);
    // Stored values are local: A1 sits at (10, 0) + 2 x ((1, 0) + (0, 1)).
    const glm::vec3 world =
        scene.GetObjectHolder().Get(2)->GetComponentTransform()->GetWorldPosition();
    EXPECT_TRUE(glm::all(glm::epsilonEqual(world, glm::vec3(12.0f, 2.0f, 0.0f), 1e-5f)));

    // Equality holds although the file has integers such as 10, because nlohmann compares integer
    // and float numbers by value.
    EXPECT_EQ(Write(root), data) << "the tree writes back as it was read";
}

TEST_F(GameObjectJsonTest, InactiveChildIsNotWrittenNorAnythingBelowIt)
{
    // The ids are Root 0, Hidden 1, Below 2, Shown 3.
    GameObject& root = Read(json::parse(R"({"Name": "Root", "Tag": "", "Prefab": "", "Children": [
        {"Name": "Hidden", "Tag": "", "Prefab": "", "Children": [{"Name": "Below", "Tag": "", "Prefab": ""}]},
        {"Name": "Shown", "Tag": "", "Prefab": ""}]})"));
    // An inactive child is left out together with its whole subtree.
    scene.GetObjectHolder().Get(1)->mActive = false;
    const json children = Write(root).at("Children");
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0].at("Name"), "Shown");

    // With Shown inactive too, no child is written, and the Children key is absent rather than
    // empty.
    scene.GetObjectHolder().Get(3)->mActive = false;
    EXPECT_FALSE(Write(root).contains("Children")) << "no active child, no key";
}

TEST_F(GameObjectJsonTest, UnexpectedValuesRaiseTheLibraryErrors)
{
    // Each text puts a value of the wrong JSON type where a field is read, including the top
    // level, arrays where objects are expected and the reverse.
    const std::vector<std::string> typeErrors = {
        R"(5)",
        R"(null)",
        R"({"Name": 5})",
        R"({"Tag": ["x"]})",
        R"({"Components": []})",
        R"({"Components": {"Transform": 3}})",
        R"({"Components": {"Transform": {"Enabled": true, "Position": {"x": "1", "y": 0, "z": 0}}}})",
        R"({"Behaviors": [1]})",
        R"({"Behaviors": {"Script": [1]}})",
        R"({"Children": {"Name": "A"}})",
        R"({"Children": [7]})",
    };
    for (const std::string& text : typeErrors) {
        const std::size_t before = scene.GetObjectHolder().Size();
        ::testing::internal::CaptureStdout();
        EXPECT_THROW(Read(json::parse(text)), json::type_error) << text;
        ::testing::internal::GetCapturedStdout();
        // A failed read may leave created objects behind: the target and at most one child, hence
        // the limit of two.
        EXPECT_LE(scene.GetObjectHolder().Size(), before + 2) << text;
    }
    ::testing::internal::CaptureStdout();
    // A transform missing its Position key fails with json::out_of_range, the error at() raises
    // for a missing key.
    EXPECT_THROW(Read(json::parse(R"({"Components": {"Transform": {"Enabled": true}}})")),
                 json::out_of_range);
    ::testing::internal::GetCapturedStdout();
}

// Reading stops at a fixed depth of children rather than recursing without bound.
TEST_F(GameObjectJsonTest, ChildrenNestedBeyondTheLimitAreRefused)
{
    // chain(n) wraps a leaf in n parents, giving n + 1 objects nested n levels deep.
    const auto chain = [](int levels) {
        json object = {{"Name", "Leaf"}, {"Tag", ""}, {"Prefab", ""}};
        for (int i = 0; i < levels; ++i)
            object = {{"Name", "N"}, {"Tag", ""}, {"Prefab", ""}, {"Children", {object}}};
        return object;
    };
    ::testing::internal::CaptureStdout();
    const std::size_t before = scene.GetObjectHolder().Size();
    // Exactly kMaxChildDepth levels are accepted and create all the objects; one level more throws
    // std::length_error.
    EXPECT_NO_THROW(Read(chain(kMaxChildDepth)));
    EXPECT_EQ(scene.GetObjectHolder().Size(), before + kMaxChildDepth + 1);
    EXPECT_THROW(Read(chain(kMaxChildDepth + 1)), std::length_error);
    ::testing::internal::GetCapturedStdout();
}

TEST_F(GameObjectJsonTest, AFullComponentPoolFailsTheRead)
{
    // Fills the transform pool by giving that many objects a transform, so no further transform
    // can be placed.
    const std::size_t capacity = ComponentHolder<TransformComponent>::kCapacity;
    for (std::size_t i = 0; i < capacity; ++i)
        Create().AddComponent<TransformComponent>();
    ::testing::internal::CaptureStderr();
    // The read fails with a PoolFullError that names the component and the pool size. Stderr is
    // captured to keep the run's output clear.
    try {
        Read({{"Name", "One too many"},
              {"Tag", ""},
              {"Prefab", ""},
              {"Components", {{"Transform", Transform(0, 0)}}}});
        ADD_FAILURE() << "the read must fail at the full pool";
    } catch (const PoolFullError& error) {
        EXPECT_STREQ(error.what(), "a scene holds at most 4096 \"Transform\" components");
    }
    ::testing::internal::GetCapturedStderr();
}

} // namespace
} // namespace Vessin
