/*
 * Exercises the usertype binding layer through Lua snippets run against the types BoundTest
 * registers. Each test drives the Lua state with Ok or Run and reads results back as a type name,
 * number, string or boolean; Run's result is searched for error text. The tests cover the class
 * table and its refusal of writes, constructor choice, member and base lookup on instances,
 * property writes and their errors, and reference semantics of usertype members. The later tests
 * cover ownership through Counted's static tallies, identity of returned self references,
 * over-alignment, late registration and conversions between derived and base types.
 */
#include "tests/scripting/luatestsupport.h"

namespace Vessin::Lua::Testing {
namespace {

using UsertypeTest = BoundTest;

TEST_F(UsertypeTest, ClassTableHoldsConstructorsStaticsAndValues)
{
    // The class name is a plain table, while calling its constructor yields userdata.
    EXPECT_EQ(Type("Vec2"), "table");
    // Length of (3, 4) is sqrt(9 + 16) = 5, and Lerp at 0.25 from y 0 to y 8 gives 2.
    EXPECT_FLOAT_EQ(Number("Vec2.new(3, 4):Length()"), 5.0f);
    EXPECT_FLOAT_EQ(Number("Vec2.Lerp(Vec2.new(0, 0), Vec2.new(4, 8), 0.25).y"), 2.0f);
    EXPECT_DOUBLE_EQ(Number("Vec2.Unit"), 1.0);
    EXPECT_EQ(String("Vec2.Label"), "two floats and a z");
    EXPECT_EQ(Type("Vec2.new()"), "userdata");
    EXPECT_EQ(Type("Vec2.nothing"), "nil");
    // Replacing either a value or a function in the class table is refused, and the check below
    // shows Unit kept its value.
    EXPECT_NE(Run("Vec2.Unit = 2").find("cannot modify the usertype table 'Vec2'"),
              std::string::npos);
    EXPECT_NE(Run("Vec2.new = nil").find("cannot modify the usertype table 'Vec2'"),
              std::string::npos);
    EXPECT_DOUBLE_EQ(Number("Vec2.Unit"), 1.0);
    // The members are reachable through instances too.
    EXPECT_FLOAT_EQ(Number("Vec2.new(1, 0).new(0, 2):Length()"), 2.0f);
}

TEST_F(UsertypeTest, StaticUsertypeValuesAreFreshCopies)
{
    // Origin and Up are usertype statics, so changing the locals must not show in later reads of
    // the class table.
    Ok("local o = Vec2.Origin o.x = 5 local u = Vec2.Up u.y = 9");
    EXPECT_FLOAT_EQ(Number("Vec2.Origin.x"), 0.0f);
    EXPECT_FLOAT_EQ(Number("Vec2.Up.y"), 1.0f);
    // Two reads of the same static are different userdata, proving each read makes a copy.
    EXPECT_FALSE(Bool("rawequal(Vec2.Origin, Vec2.Origin)"));
    EXPECT_FLOAT_EQ(Number("Vec2.new(3, 3).Up.y"), 1.0f);
    EXPECT_NE(Run("Vec2.Origin = Vec2.new(1, 1)").find("cannot modify the usertype table 'Vec2'"),
              std::string::npos);
    // Through an instance the static is a read-only property, so the error wording differs from
    // the class-table one.
    EXPECT_NE(Run("local v = Vec2.new() v.Up = v")
                  .find("cannot write to the read-only property 'Up' of Vec2"),
              std::string::npos);
}

TEST_F(UsertypeTest, ConstructorsAreChosenByCountThenType)
{
    struct Case {
        const char* expression;
        float x, y, z;
    };
    // The one-argument cases differ only by type: a Vec2 copies all three components, while the
    // number 90 expects x = cos(90 degrees), about 0, and y = 1.
    const Case cases[] = {
        {"Vec2.new()", 0, 0, 0},
        {"Vec2.new(1, 2)", 1, 2, 0},
        {"Vec2.new(1, 2, 3)", 1, 2, 3},
        {"Vec2.new(Vec2.new(4, 5, 6))", 4, 5, 6},
        {"Vec2.new(90)", std::cos(90.0f / 180.0f * 3.1415927f), 1, 0},
    };
    for (const Case& c : cases) {
        Ok(std::string("v = ") + c.expression);
        EXPECT_FLOAT_EQ(Number("v.x"), c.x) << c.expression;
        EXPECT_FLOAT_EQ(Number("v.y"), c.y) << c.expression;
        EXPECT_FLOAT_EQ(Number("v.z"), c.z) << c.expression;
    }
    // A string matches no constructor of that count and type, so the overload error reaches the
    // caller.
    EXPECT_NE(Run("Vec2.new('a')")
                  .find("sol: no matching function call takes this number of arguments and the "
                        "specified types"),
              std::string::npos);
}

TEST_F(UsertypeTest, InstancesFindMethodsPropertiesAndBaseMembers)
{
    // position is reached by reference, so the write to its x sticks, and Disable comes from the
    // base Component.
    Ok("t = Transform.new() t.position.x = 3 t:Disable()");
    EXPECT_FALSE(Bool("t:IsEnabled()"));
    EXPECT_FLOAT_EQ(Number("t.position.x"), 3.0f);
    EXPECT_EQ(Type("t.Enable"), "function");
    EXPECT_EQ(Type("t.unknown"), "nil");
    // A base method called on the derived object is the same function as on the base.
    EXPECT_TRUE(Bool("t.Enable == Component.Enable"));
}

TEST_F(UsertypeTest, WritingUnknownOrReadOnlyMembersIsAnError)
{
    Ok("b = Body.new()");
    struct Case {
        const char* code;
        const char* message;
    };
    // Unknown names, a method name written as a property, read-only properties, wrong value types
    // and a numeric key each produce their own message.
    const Case cases[] = {
        {"b.nothing = 1", "cannot write to 'nothing': Body has no such property"},
        {"b.Self = 1", "cannot write to 'Self': Body has no such property"},
        {"b.rawMass = 1", "cannot write to the read-only property 'rawMass' of Body"},
        {"b.maxContacts = 1", "cannot write to the read-only property 'maxContacts' of Body"},
        {"b.mass = 'heavy'", "bad value for property 'mass' (number expected, got string)"},
        {"b.velocity = 3", "bad value for property 'velocity' (Vec2 expected, got number)"},
        {"b[1] = 3", "cannot write to '1': Body has no such property"},
    };
    for (const Case& c : cases) {
        std::string error = Run(c.code);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.code << " -> " << error;
        // The position of the offending line is part of the message.
        EXPECT_NE(error.find("[string \"chunk\"]:1:"), std::string::npos) << error;
    }
    // The refused write left maxContacts at 4.
    EXPECT_DOUBLE_EQ(Number("b.maxContacts"), 4.0);
}

TEST_F(UsertypeTest, PropertiesOfEveryKind)
{
    Ok("b = Body.new()");
    // Getter and setter pair: the setter doubles.
    Ok("b.mass = 3");
    // The setter doubles 3 to 6, and the read-only rawMass shows the stored 6.
    EXPECT_FLOAT_EQ(Number("b.mass"), 6.0f);
    EXPECT_FLOAT_EQ(Number("b.rawMass"), 6.0f);
    // Scalars, enums and strings are copies.
    Ok("b.id = 12 b.kind = 1 b.awake = false");
    EXPECT_DOUBLE_EQ(Number("b.id"), 12.0);
    EXPECT_DOUBLE_EQ(Number("b.kind"), 1.0);
    EXPECT_FALSE(Bool("b.awake"));
    // Appending to the local copy of name changes nothing, and only assignment renames.
    Ok("local n = b.name n = n .. '!' b.name = 'renamed'");
    EXPECT_EQ(String("b.name"), "renamed");
    // Aliases name the same member.
    Ok("v = Vec2.new(1, 2, 3) v.r = 9");
    EXPECT_FLOAT_EQ(Number("v.x"), 9.0f);
    EXPECT_FLOAT_EQ(Number("v.b"), 3.0f);
    // One function under two names.
    Ok("v:Add(Vec2.new(1, 1, 1)) v:Translate(Vec2.new(1, 1, 1))");
    EXPECT_FLOAT_EQ(Number("v.y"), 4.0f);
}

TEST_F(UsertypeTest, UsertypeMembersAreReferencesAndAssignmentsCopyIn)
{
    // vel refers into b, and the value GetVelocity returns writes through as well.
    Ok("b = Body.new() vel = b.velocity vel.x = 5");
    EXPECT_FLOAT_EQ(Number("b.velocity.x"), 5.0f);
    Ok("b:GetVelocity().y = 6");
    EXPECT_FLOAT_EQ(Number("b.velocity.y"), 6.0f);
    // Assignment copies src in, so the later change of src.x leaves b.position.x at 1.
    Ok("src = Vec2.new(1, 2) b.position = src src.x = 100");
    EXPECT_FLOAT_EQ(Number("b.position.x"), 1.0f);
    EXPECT_FLOAT_EQ(Number("src.x"), 100.0f);
    // A member read of an engine-owned object changes the engine's object.
    Body engineBody;
    // Set with a pointer shares the engine's Body, so both the member write and the assignment
    // land in engineBody.
    lua.Set("engineBody", &engineBody);
    Ok("engineBody.velocity.x = 42 engineBody.position = Vec2.new(1, 2, 3)");
    EXPECT_FLOAT_EQ(engineBody.velocity.x, 42.0f);
    EXPECT_FLOAT_EQ(engineBody.position.z, 3.0f);
}

TEST_F(UsertypeTest, LuaOwnedValuesAreDestroyedByTheCollector)
{
    // The locals die with the chunk, so one collection destroys both.
    Ok("local a = Counted.new(1) local b = Counted.new(2)");
    EXPECT_EQ(Counted::alive, 2);
    Collect();
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(Counted::destroyed, 2);

    // References to engine objects are never destroyed by Lua.
    Counted engineOwned(5);
    // Zeroing the tallies makes the destroyed count below cover only the engine-owned part.
    Counted::Reset();
    lua.Set("engineOwned", &engineOwned);
    Ok("local copy = engineOwned engineOwned = nil");
    Collect();
    EXPECT_EQ(Counted::destroyed, 0);
    EXPECT_EQ(engineOwned.value, 5);
}

TEST_F(UsertypeTest, MemberReferencesKeepTheirLuaOwnedParentAlive)
{
    // held points into b's counted member, which keeps the Body alive after b is cleared. Once
    // held is cleared, collection destroys the one Counted inside the Body.
    Ok("local b = Body.new() b.counted.value = 3 held = b.counted b = nil");
    Collect();
    EXPECT_EQ(Counted::destroyed, 0);
    EXPECT_DOUBLE_EQ(Number("held.value"), 3.0);
    Ok("held = nil");
    Collect();
    EXPECT_EQ(Counted::destroyed, 1);
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(UsertypeTest, ReturningThisGivesBackTheSameUserdata)
{
    Ok("v = Vec2.new(1, 2)");
    // Scale returns the same userdata, and y doubles from 2 to 4.
    EXPECT_TRUE(Bool("rawequal(v:Scale(2), v)"));
    EXPECT_FLOAT_EQ(Number("v.y"), 4.0f);
    EXPECT_TRUE(Bool("rawequal(v:Scale(2):Translate(Vec2.new(1, 1)), v)"));
    Ok("t = Transform.new()");
    // Chained moves add 1 and then 2, so x reaches 3.
    EXPECT_TRUE(Bool("rawequal(t:Move(1):Move(2), t)"));
    EXPECT_FLOAT_EQ(Number("t.position.x"), 3.0f);
    // A returned pointer to the object itself is the same userdata as well; null is nil.
    Ok("b = Body.new()");
    EXPECT_TRUE(Bool("rawequal(b:Self(), b)"));
    // A null pointer comes back as nil.
    EXPECT_EQ(Type("b:Nothing()"), "nil");
}

TEST_F(UsertypeTest, OwnedValuesRespectOverAlignment)
{
    struct alignas(64) Wide {
        float value = 1.5f;
    };
    // Aligned checks each Lua-owned instance's address against the 64-byte alignment Wide demands.
    lua.NewUsertype<Wide>(
        "Wide", Constructors<Wide()>(), "value", &Wide::value, "Aligned",
        [](const Wide& w) { return reinterpret_cast<std::uintptr_t>(&w) % 64 == 0; });
    // Eight fresh instances make a chance-aligned single allocation unable to pass on its own.
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(Bool("Wide.new():Aligned()"));
    }
    EXPECT_FLOAT_EQ(Number("Wide.new().value"), 1.5f);
}

TEST_F(UsertypeTest, PointerPushedBeforeRegistrationAnswersAfterwards)
{
    struct System {
        int Answer() const { return 42; }
    };
    System system;
    // Before registration the pointer is bare userdata with no members. After NewUsertype the same
    // value answers 42, so registration reaches values already pushed.
    lua.SetInstance("Physics", &system);
    EXPECT_EQ(Type("Physics"), "userdata");
    EXPECT_EQ(Type("Physics.Answer"), "nil");
    lua.NewUsertype<System>("PhysicsSystem", "Answer", &System::Answer);
    EXPECT_DOUBLE_EQ(Number("Physics:Answer()"), 42.0);
    EXPECT_EQ(Type("PhysicsSystem"), "table");
}

TEST_F(UsertypeTest, DerivedObjectsPassWhereTheBaseIsExpected)
{
    // The base sits at offset 0, after other bases, and behind a vtable pointer.
    Ok("t = Transform.new() s = Sprite.new() w = Wrapped.new()");
    // IsEnabledAt and TagOf take the base, which each derived type holds at a different place.
    EXPECT_TRUE(Bool("IsEnabledAt(t)"));
    Ok("s:Disable()");
    EXPECT_FALSE(Bool("IsEnabledAt(s)"));
    EXPECT_FALSE(Bool("s:IsEnabled()"));
    EXPECT_EQ(String("s.texture"), "default");
    EXPECT_DOUBLE_EQ(Number("TagOf(w)"), 5.0);
    EXPECT_DOUBLE_EQ(Number("w:GetTag()"), 5.0);
    EXPECT_DOUBLE_EQ(Number("w.tag"), 5.0);
    // Writing tag through the derived instance changes what TagOf reads, and extra keeps its 9.
    Ok("w.tag = 11");
    EXPECT_DOUBLE_EQ(Number("w.extra"), 9.0);
    EXPECT_DOUBLE_EQ(Number("TagOf(w)"), 11.0);

    Sprite sprite;
    // A base method called on an engine pointer changes the C++ Sprite itself.
    lua.Set("engineSprite", &sprite);
    Ok("engineSprite:Disable()");
    EXPECT_FALSE(sprite.enabled);
    // Two levels down: members and casts go through every registered base.
    struct Child : Wrapped {
        int own = 1;
    };
    // Only Wrapped is named as base, yet Child still reaches Wrapped's own bases: 21 + 9 + 1 = 31.
    lua.NewUsertype<Child>("Child", Base<Wrapped>(), Constructors<Child()>(), "own", &Child::own);
    Ok("c = Child.new() c.tag = 21");
    EXPECT_DOUBLE_EQ(Number("c:GetTag() + c.extra + c.own"), 31.0);
    EXPECT_DOUBLE_EQ(Number("TagOf(c)"), 21.0);
    // The base is not accepted where a derived type is expected.
    lua.Set("TextureOf", [](const Sprite& s) { return s.texture; });
    // A Transform is refused where a Sprite is required.
    EXPECT_NE(Run("TextureOf(t)").find("Sprite expected, got Transform"), std::string::npos);
}

} // namespace
} // namespace Vessin::Lua::Testing
