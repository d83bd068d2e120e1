/*
 * Checks how engine objects look from Lua on the bound fixture. A std::vector member shows up as a
 * 1-based, bounds-checked view: reads refer to the elements and writes copy values in, and such a
 * view keeps a Lua-owned owner alive. Values reached through an ExpiringRef turn into Lua errors
 * once it ends. As classifies userdata by type, base classes included. An object set as an
 * instance global accepts both dot and colon calls.
 */
#include "tests/scripting/luatestsupport.h"

#include "scripting/lua/expiringref.h"

namespace Vessin::Lua::Testing {
namespace {

using ReferenceTest = BoundTest;

TEST_F(ReferenceTest, VectorMembersAreBoundsCheckedContainerViews)
{
    Body body;
    body.points = {Vec2(1, 2), Vec2(3, 4)};
    lua.Set("body", &body);
    EXPECT_DOUBLE_EQ(Number("#body.points"), 2.0);
    EXPECT_FLOAT_EQ(Number("body.points[2].y"), 4.0f);
    // Reads are references to the elements; writes copy in.
    Ok("body.points[1].x = 10");
    EXPECT_FLOAT_EQ(body.points[0].x, 10.0f);
    // Assigning v copies it, so clearing v.x afterwards leaves the stored element at 7.
    Ok("local v = Vec2.new(7, 7) body.points[2] = v v.x = 0");
    EXPECT_FLOAT_EQ(body.points[1].x, 7.0f);
    // Index 0, 3, -1, a fraction and a field name all fall outside the two 1-based elements and
    // read as nil instead of raising.
    for (const char* outside : {"body.points[0]", "body.points[3]", "body.points[1.5]",
                                "body.points.x", "body.points[-1]"}) {
        EXPECT_EQ(Type(outside), "nil") << outside;
    }
    // Writes outside the range raise instead, and leave the size at 2.
    EXPECT_NE(Run("body.points[3] = Vec2.new()").find("cannot write to index 3 of a"),
              std::string::npos);
    EXPECT_NE(Run("body.points.x = Vec2.new()").find("cannot write to index x of a"),
              std::string::npos);
    EXPECT_NE(Run("body.points[1] = 5").find("Vec2 expected, got number"), std::string::npos);
    EXPECT_EQ(body.points.size(), 2u);
    // A whole vector assigned to the property is copied in.
    Ok("local other = Body.new() body.points = other.points");
    EXPECT_TRUE(body.points.empty());
    EXPECT_DOUBLE_EQ(Number("#body.points"), 0.0);

    std::vector<int> numbers{5, 6};
    lua.Set("numbers", &numbers);
    EXPECT_DOUBLE_EQ(Number("numbers[2]"), 6.0);
    // 8.2 converts to the int 8; a string is refused.
    Ok("numbers[1] = 8.2");
    EXPECT_EQ(numbers[0], 8);
    EXPECT_NE(Run("numbers[1] = 'x'").find("integer expected, got string"), std::string::npos);
}

TEST_F(ReferenceTest, ContainerElementsKeepALuaOwnedOwnerAlive)
{
    // held keeps only the points view, yet while it exists the Body's Counted member stays alive.
    Ok("local b = Body.new() b.counted.value = 1 b.points = b.points held = b.points b = nil");
    Collect();
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_DOUBLE_EQ(Number("#held"), 0.0);
    Ok("held = nil");
    Collect();
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(ReferenceTest, ExpiredReferencesAreLuaErrors)
{
    Body manifold;
    manifold.points = {Vec2(1, 1)};
    Ok("function Hook(m) saved = m savedNormal = m.velocity savedPoints = m.points savedPoint = "
       "m.points[1] "
       "return m.id end");
    ProtectedFunction hook(lua.Get("Hook"));
    {
        // manifold is lent to Lua only inside this block; saved, its velocity, its points view and
        // a point taken from that view all depend on it.
        ExpiringRef ref(L(), manifold);
        EXPECT_TRUE(hook.Call(ref).Valid());
        EXPECT_DOUBLE_EQ(Number("saved.id"), 7.0);
    }
    // Each read and write through those saved values now fails, and the attempted savedNormal.x =
    // 3 never reaches manifold.
    for (const char* late :
         {"return saved.id", "saved.id = 1", "return savedNormal.x", "savedNormal.x = 3",
          "return #savedPoints", "return savedPoints[1]", "return savedPoint.x"}) {
        std::string error = Run(late);
        EXPECT_NE(error.find("no longer exists"), std::string::npos) << late << " -> " << error;
    }
    // Argument checks in bound functions also name the expired type.
    EXPECT_NE(Run("TagOf(saved)").find("got a Body that no longer exists"), std::string::npos)
        << Run("TagOf(saved)");
    EXPECT_NE(
        Run("Vec2.Length(savedNormal)").find("(Vec2 expected, got a Vec2 that no longer exists)"),
        std::string::npos);
    EXPECT_EQ(manifold.velocity.x, 0.0f);
}

TEST_F(ReferenceTest, ClassifiesUserdataWithoutMetamethods)
{
    Transform transform;
    lua.Set("engineTransform", &transform);
    Ok("owned = Transform.new() sprite = Sprite.new() number = 4 file = io.stdout vec = "
       "Vec2.new()");
    // Each case says whether As finds a Transform, a Component and a Vec2 in that global's value.
    struct Case {
        const char* global;
        bool transform, component, vec;
    };
    // Engine-set and Lua-owned Transforms both count as Components; a number, a file userdata and
    // a missing global match none.
    const Case cases[] = {
        {"engineTransform", true, true, false}, {"owned", true, true, false},
        {"sprite", false, true, false},         {"vec", false, false, true},
        {"number", false, false, false},        {"file", false, false, false},
        {"missing", false, false, false},
    };
    for (const Case& c : cases) {
        lua.Get(c.global).Push(L());
        EXPECT_EQ(As<Transform>(L(), -1) != nullptr, c.transform) << c.global;
        EXPECT_EQ(As<Component>(L(), -1) != nullptr, c.component) << c.global;
        EXPECT_EQ(As<Vec2>(L(), -1) != nullptr, c.vec) << c.global;
        lua_pop(L(), 1);
    }
    lua.Get("engineTransform").Push(L());
    // For the engine-set object, As returns the same pointer, and its Component view is the
    // upcast.
    EXPECT_EQ(As<Transform>(L(), -1), &transform);
    EXPECT_EQ(As<Component>(L(), -1), static_cast<Component*>(&transform));
    lua_pop(L(), 1);
    lua.Get("sprite").Push(L());
    Sprite* sprite = As<Sprite>(L(), -1);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(As<Component>(L(), -1), static_cast<Component*>(sprite));
    lua_pop(L(), 1);
}

struct Engine {
    bool running = true;
    int calls = 0;
    void ExitGame() { running = false; }
    int Add(int a, int b)
    {
        ++calls;
        return a + b;
    }
    static int Version() { return 3; }
};

TEST_F(ReferenceTest, InstanceGlobalsAcceptBothCallStyles)
{
    Engine engine;
    // Before SetInstance, Engine names the usertype's table; afterwards the same name holds the
    // instance as userdata.
    lua.NewUsertype<Engine>("Engine", "ExitGame", &Engine::ExitGame, "Add", &Engine::Add, "Version",
                            &Engine::Version, "running", &Engine::running,
                            Constructors<Engine()>());
    EXPECT_EQ(Type("Engine"), "table");
    lua.SetInstance("Engine", &engine);
    EXPECT_EQ(Type("Engine"), "userdata");
    // Dot and colon calls both act on the instance, and the two Add calls below raise calls to 2.
    Ok("Engine.ExitGame()");
    EXPECT_FALSE(engine.running);
    engine.running = true;
    Ok("Engine:ExitGame()");
    EXPECT_FALSE(engine.running);
    EXPECT_DOUBLE_EQ(Number("Engine.Add(2, 3)"), 5.0);
    EXPECT_DOUBLE_EQ(Number("Engine:Add(2, 3)"), 5.0);
    EXPECT_EQ(engine.calls, 2);
    // Static members and constructors are not handed the instance.
    EXPECT_DOUBLE_EQ(Number("Engine.Version()"), 3.0);
    // new builds a separate Engine whose running starts true, while Engine.running reads the
    // instance, still false from ExitGame.
    EXPECT_TRUE(Bool("Engine.new().running"));
    EXPECT_FALSE(Bool("Engine.running"));
    // Another reference to the same engine is the object, not an argument.
    lua.Set("GetEngine", [&engine] { return &engine; });
    // The same engine passed explicitly is taken as self, giving 1 + 1 = 2; 'x' is taken as a, not
    // self. Through an ordinary reference, a dot call without self fails the self check.
    EXPECT_DOUBLE_EQ(Number("Engine.Add(GetEngine(), 1, 1)"), 2.0);
    EXPECT_NE(Run("Engine.Add('x', 1)").find("integer expected, got string"), std::string::npos);
    // Other references keep the strict self check.
    EXPECT_NE(Run("local e = GetEngine() e.ExitGame()").find("Engine expected, got no value"),
              std::string::npos);
    // A null instance leaves the name nil.
    lua.SetInstance<Engine>("NoEngine", nullptr);
    EXPECT_EQ(Type("NoEngine"), "nil");
}

} // namespace
} // namespace Vessin::Lua::Testing
