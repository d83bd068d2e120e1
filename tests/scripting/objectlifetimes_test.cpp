// Script references to game objects, components and their members once the object is gone: a
// removed object stays readable until its slot is handed on or its scene loaded over or destroyed;
// from then on every use is a Lua error naming what died, never a read of freed or reused memory.

#include "tests/scripting/luatestsupport.h"

#include "objects/gameobject.h"
#include "objects/scene.h"
#include "scripting/bindings/mathbindings.h"
#include "scripting/bindings/objectbindings.h"
#include "scripting/bindings/physicsbindings.h"

#include <functional>
#include <memory>
#include <string>

namespace Vessin::Lua::Testing {
namespace {

class ObjectLifetimeTest : public LuaTest {
protected:
    ObjectLifetimeTest()
    {
        for (auto registration :
             {&RegisterLuaVectors, &RegisterLuaVector3, &RegisterLuaVector4, &RegisterLuaQuaternion,
              &RegisterLuaGameObject, &RegisterLuaComponent, &RegisterLuaComponentTypes,
              &RegisterLuaPhysics, &RegisterLuaTransform})
            registration(lua);
    }

    // A new object of the scene with a transform and a rigid body.
    GameObject& Make(const std::string& name)
    {
        GameObject& object = *scene->GetObjectHolder().Get(scene->CreateGameObject());
        object.SetName(name);
        object.AddComponent(TRANSFORM);
        object.AddComponent(RIGIDBODY);
        return object;
    }

    // Hands the script the object, its two components and a member of each, as globals.
    void Keep(GameObject& object)
    {
        lua.Set("object", &object);
        Ok("transform = object.transform body = object:GetComponentRigidbody() "
           "position = transform.localPosition velocity = body.velocity");
    }

    // Whether running the chunk fails with a message that holds the text.
    void FailsWith(const std::string& code, const std::string& text)
    {
        const std::string error = Run(code);
        EXPECT_NE(error.find(text), std::string::npos) << code << " -> " << error;
    }

    std::unique_ptr<Scene> scene = std::make_unique<Scene>("");
};

// What a script sees of each kept value once object 0, the kept one, is gone for good.
struct Use {
    const char* code;
    const char* error;
};

const Use kUsesOfTheGoneObject[] = {
    {"return object.name",
     "the GameObject this value refers to no longer exists (game object 0 was destroyed)"},
    {"return object:GetID()",
     "the GameObject this value refers to no longer exists (game object 0 was destroyed)"},
    {"object:AddComponent(COMPONENT_TYPES.SPRITE)",
     "the GameObject this value refers to no longer exists (game object 0 was destroyed)"},
    {"return transform:GetPosition()", "the Transform this value refers to no longer exists (the "
                                       "Transform of game object 0 was destroyed)"},
    {"transform.localScale = Vector3.new()", "the Transform this value refers to no longer exists "
                                             "(the Transform of game object 0 was destroyed)"},
    {"return position.x", "the Vector3 this value refers to no longer exists (the Transform of "
                          "game object 0 was destroyed)"},
    {"position.x = 3", "the Vector3 this value refers to no longer exists (the Transform of game "
                       "object 0 was destroyed)"},
    {"return body.gravityScale", "the RigidBody this value refers to no longer exists (the RigidBody of "
                         "game object 0 was destroyed)"},
    {"velocity.y = 1", "the Vector2D this value refers to no longer exists (the RigidBody of game "
                       "object 0 was destroyed)"},
    // Handed back to the engine, a gone object is refused like a value of the wrong type.
    {"Transform.GetPosition(transform)",
     "Transform expected, got a Transform that no longer exists (the Transform of game object 0 "
     "was destroyed)"},
    {"Transform.new().parent = transform",
     "bad value for property 'parent' (Transform expected, got a Transform that no longer exists "
     "(the Transform of game object 0 was destroyed))"},
};

struct Ending {
    const char* name;
    std::function<void()> end;
};

TEST_F(ObjectLifetimeTest, EveryUseAfterTheObjectIsGoneIsALuaErrorNamingIt)
{
    const Ending endings[] = {
        {"slot reused by a new object",
         [this] {
             scene->RemoveGameObject(0);
             for (int pass = 0; pass <= ObjectHolder::kReuseAge; ++pass)
                 scene->GetObjectHolder().AgeFreeIds();
             scene->RebuildFreeLists();
             EXPECT_EQ(Make("Newcomer").GetID(), 0);
         }},
        {"scene loaded over it",
         [this] {
             scene->GetObjectHolder().Clear();
             scene->ClearComponents();
             EXPECT_EQ(Make("Newcomer").GetID(), 0);
         }},
        {"scene gone", [this] { scene.reset(); }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        scene = std::make_unique<Scene>("");
        Keep(Make("Kept"));
        ending.end();
        for (const Use& use : kUsesOfTheGoneObject)
            FailsWith(use.code, use.error);
    }
}

// A script that removes an object may still read it in the same hook (where it stood, say), and a
// reference taken after the removal answers as one taken before, whatever else is created, until
// the slot it names is handed on.
TEST_F(ObjectLifetimeTest, ARemovedObjectStaysReadableUntilItsSlotsAreHandedOn)
{
    GameObject& kept = Make("Kept");
    kept.GetComponentTransform()->position.x = 3;
    Keep(kept);
    scene->RemoveGameObject(0);
    lua.Set("late", scene->GetObjectHolder().Get(0));
    const char* reads = "object.name .. late.name .. position.x .. transform:GetPosition().x .. "
                        "late.transform.localPosition.x .. body.gravityScale .. velocity.y";
    EXPECT_EQ(String(reads), "KeptKept33310");
    Make("Unrelated");
    EXPECT_EQ(String(reads), "KeptKept33310") << "creating another object changed nothing";

    // Once the free lists are rebuilt, the next components take the removed ones' slots.
    scene->RebuildFreeLists();
    Make("Taker");
    FailsWith("return position.x", "(the Transform of game object 0 was destroyed)");
    FailsWith("return body.gravityScale", "(the RigidBody of game object 0 was destroyed)");
    EXPECT_EQ(String("object.name .. late.name .. tostring(late.transform)"), "KeptKeptnil")
        << "the removed object must not reach the components now in its old slots";

    // The object's own slot is handed on only after it has aged.
    for (int pass = 0; pass <= ObjectHolder::kReuseAge; ++pass)
        scene->GetObjectHolder().AgeFreeIds();
    EXPECT_EQ(Make("Newcomer").GetID(), 0);
    for (const char* use : {"return object.name", "return late.name"})
        FailsWith(use, "the GameObject this value refers to no longer exists (game object 0 was "
                       "destroyed)");
}

TEST_F(ObjectLifetimeTest, ARemovedComponentStaysReadableUntilItsSlotIsReused)
{
    GameObject& kept = Make("Kept");
    Keep(kept);
    TransformComponent* removed = kept.GetComponentTransform();
    kept.RemoveComponent(TRANSFORM);
    Ok("position.y = 2");
    EXPECT_EQ(Number("transform.localPosition.y"), 2.0);
    EXPECT_EQ(Type("object.transform"), "nil");
    EXPECT_EQ(String("object.name"), "Kept");
    EXPECT_EQ(Number("body.gravityScale + velocity.x"), kept.GetComponentRigidbody()->gravityScale);

    // The freed slot is taken again by the object's next transform.
    scene->RebuildFreeLists();
    kept.AddComponent(TRANSFORM);
    ASSERT_EQ(kept.GetComponentTransform(), removed);
    const char* gone = "(the Transform of game object 0 was destroyed)";
    FailsWith("position.x = 5", gone);
    FailsWith("return transform:GetPosition()", gone);
    Ok("object.transform.localPosition.x = 6");
    EXPECT_EQ(kept.GetComponentTransform()->position.x, 6.0f);
}

TEST_F(ObjectLifetimeTest, LiveReferencesOutlastEveryOtherChange)
{
    GameObject& kept = Make("Kept");
    Keep(kept);
    // Objects come and go around the kept one, and one of them is given its slot's next life.
    Make("Other").RemoveComponent(TRANSFORM);
    scene->RemoveGameObject(Make("Doomed").GetID());
    scene->RebuildFreeLists();
    Make("Late");
    Ok("position.x = 4 velocity.y = 2 object.name = 'Renamed' "
       "transform:Translate(0, 1, 0) kept = GameObject.new() free = Transform.new()");
    EXPECT_EQ(kept.GetComponentTransform()->position.x, 4.0f);
    EXPECT_EQ(kept.GetComponentTransform()->position.y, 1.0f);
    EXPECT_EQ(kept.GetComponentRigidbody()->velocity.y, 2.0f);
    EXPECT_EQ(kept.GetName(), "Renamed");
    // What a script made itself lives as long as its value, whatever happens to the scenes.
    scene.reset();
    Ok("kept.name = 'Mine' free.localPosition.z = 1");
    EXPECT_EQ(String("kept.name .. free.localPosition.z"), "Mine1");
}

} // namespace
} // namespace Vessin::Lua::Testing
