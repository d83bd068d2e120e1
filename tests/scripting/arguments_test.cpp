/*
 * Tests how the Lua binding layer passes values between Lua and C++ functions. It covers argument
 * type checks, number narrowing, boolean handling, overload choice, usertype passing, result
 * conversion and exceptions. The ArgumentTest fixture registers a set of small lambdas through
 * lua.Set and Overload. Each test runs Lua snippets through the BoundTest helpers, which return a
 * converted result or the error text, and compares that with expected values or message fragments.
 */
#include "tests/scripting/luatestsupport.h"

#include <limits>
#include <stdexcept>

namespace Vessin::Lua::Testing {
namespace {

class ArgumentTest : public BoundTest {
protected:
    ArgumentTest()
    {
        // Comparing within a tolerance shows how far the arguments moved when narrowed to float.
        lua.Set("Equal",
                [](float a, float b, float tolerance) { return tolerance >= std::fabs(a - b); });
        lua.Set("Echo", [](const std::string& text) { return text; });
        lua.Set("Half", [](int value) { return value / 2; });
        lua.Set("Byte", [](unsigned char value) { return value; });
        lua.Set("Kind", [](BodyKind kind) { return static_cast<int>(kind) * 10; });
        lua.Set("Truth", [](bool value) { return value; });
        lua.Set("Count", [](int a, int b) { return a + b; });
        lua.Set("IsNull", [](const Vec2* v) { return v == nullptr; });
        // Takes a copy and writes to it, so a caller can check that its own vector is unchanged
        // afterwards.
        lua.Set("Length", [](Vec2 v) {
            float length = v.Length();
            v.x = 1000;
            return length;
        });
        lua.Set("LengthRef", [](const Vec2& v) { return v.Length(); });
        lua.Set("Grow", [](Vec2& v) { v.Scale(2); });
        // Four forms that differ in argument count and in whether the second slot is a number or a
        // boolean. The tests read the reply to see which form ran.
        lua.Set("Pick", Overload([](const std::string&, float) { return "number"; },
                                 [](const std::string&, bool) { return "boolean"; },
                                 [](const std::string&, float, bool) { return "both"; },
                                 [](const std::string&) { return "name"; }));
    }
};

TEST_F(ArgumentTest, ArgumentsAreCheckedWithoutConversion)
{
    struct Case {
        const char* call;
        const char* message;
    };
    // Nothing is converted: a number is no string, and a string is no integer. NaN, infinities and
    // values outside the target type, such as 256 or -1 for an unsigned char, are refused with the
    // value printed. A missing argument reads "no value" while an explicit nil reads "nil".
    const Case cases[] = {
        {"Echo(42)", "bad argument #1 to 'Echo' (string expected, got number)"},
        {"Echo()", "bad argument #1 to 'Echo' (string expected, got no value)"},
        {"Half('4')", "bad argument #1 to 'Half' (integer expected, got string)"},
        {"Half(0/0)",
         "bad argument #1 to 'Half' (integer expected, got nan, which no integer holds)"},
        {"Half(1e300)",
         "bad argument #1 to 'Half' (integer expected, got 1e+300, which no integer holds)"},
        {"Half(-1/0)",
         "bad argument #1 to 'Half' (integer expected, got -inf, which no integer holds)"},
        {"Byte(256)",
         "bad argument #1 to 'Byte' (integer expected, got 256, which no integer holds)"},
        {"Byte(-1)",
         "bad argument #1 to 'Byte' (integer expected, got -1, which no integer holds)"},
        {"Equal(1, '1', 0)", "bad argument #2 to 'Equal' (number expected, got string)"},
        {"LengthRef(nil)", "bad argument #1 to 'LengthRef' (Vec2 expected, got nil)"},
        {"LengthRef(Counted.new())", "bad argument #1 to 'LengthRef' (Vec2 expected, got Counted)"},
        {"Grow({})", "bad argument #1 to 'Grow' (Vec2 expected, got table)"},
        {"Count(1)", "bad argument #2 to 'Count' (integer expected, got no value)"},
        {"IsNull(3)", "bad argument #1 to 'IsNull' (Vec2 expected, got number)"},
    };
    for (const Case& c : cases) {
        std::string error = Run(c.call);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.call << " -> " << error;
    }
}

// Strings of any length cross as arguments, properties and through overload sets (what the engine
// keeps of them is charged where it is kept); an error message past kMaxKeptMessage keeps its head
// and its end, and says how much of its middle was left out.
TEST_F(ArgumentTest, LongStringsCrossWholeAndLongMessagesLoseTheirMiddle)
{
    struct Named {
        std::string name;
    };
    // Exposes a string member, so a long string also crosses as a property write and read.
    lua.NewUsertype<Named>("Named", Constructors<Named()>(), "name", &Named::name);
    Ok("long = string.rep('x', 100000) .. 'end'");
    EXPECT_EQ(Number("#Echo(long)"), 100003);
    Ok("named = Named.new() named.name = long");
    EXPECT_TRUE(Bool("named.name == long"));
    EXPECT_EQ(String("Pick(long)"), "name");
    EXPECT_EQ(String("Pick(long, 1)"), "number");
    EXPECT_EQ(String("Pick(long, true)"), "boolean");

    const std::string message =
        lua.RunString("error(string.rep('h', 10000) .. string.rep('m', 80000) .. "
                      "string.rep('t', 10000), 0)")
            .message;
    // The kept message is the first half of kMaxKeptMessage bytes, then the marker with its count,
    // then the rest of the budget taken from the end. The size check shows that head and tail
    // together hold exactly kMaxKeptMessage bytes.
    const std::size_t half = kMaxKeptMessage / 2;
    const std::string marker = "\n... (";
    ASSERT_EQ(message.rfind(std::string(half, 'h') + marker, 0), 0u) << message.substr(0, 80);
    // The count starts right after the "\n... (" opening, and stoul stops at the space after its
    // digits.
    const std::size_t leftOut = std::stoul(message.substr(half + marker.size()));
    const std::string markerEnd = std::to_string(leftOut) + " bytes left out) ...\n";
    EXPECT_EQ(message.substr(half + marker.size(), markerEnd.size()), markerEnd);
    EXPECT_EQ(message.size(), kMaxKeptMessage + marker.size() + markerEnd.size());
    // The traceback is appended before the cut, so more than the raised 100000 bytes minus the
    // budget is left out.
    EXPECT_GT(leftOut, 100000 - kMaxKeptMessage) << "the traceback is part of the message";
    const std::size_t traceback = message.find("\nstack traceback:");
    ASSERT_NE(traceback, std::string::npos) << message.substr(message.size() - 200);
    // The 100 bytes before the traceback are the last t's of the raised text, so the tail keeps
    // the message's real end.
    EXPECT_EQ(message.substr(traceback - 100, 100), std::string(100, 't'));
}

TEST_F(ArgumentTest, NumbersNarrowAndRound)
{
    // In single precision |1 - 1.05| is 0.04999995.
    EXPECT_TRUE(Bool("Equal(1, 1.05, 0.05)"));
    // Numbers are rounded to the nearest integer before the call: 4.4 becomes 4 and halves to 2,
    // while 5.6 becomes 6 and halves to 3.
    EXPECT_DOUBLE_EQ(Number("Half(4.4)"), 2.0);
    EXPECT_DOUBLE_EQ(Number("Half(5.6)"), 3.0);
    EXPECT_DOUBLE_EQ(Number("Half(-4)"), -2.0);
    EXPECT_DOUBLE_EQ(Number("Byte(255)"), 255.0);
    // An integer converts to the enum parameter, so Kind 2 times 10 gives 20.
    EXPECT_DOUBLE_EQ(Number("Kind(2)"), 20.0);
    // Doubles beyond the float range become infinities, never undefined behaviour.
    EXPECT_TRUE(Bool("Equal(1e300, 1e300, 0) == false"));
    // For Equal, 1e300 narrows to infinity in both arguments. Infinity minus infinity is NaN, and
    // no tolerance is greater than or equal to NaN, so identical inputs compare false. A Vec2
    // field likewise holds the infinity.
    EXPECT_TRUE(Bool("Vec2.new(1e300, 0).x == 1/0"));
}

TEST_F(ArgumentTest, BooleansAreStrictOnlyWhenChoosingAnOverload)
{
    // As a plain parameter, bool takes Lua truth: 1 and the empty string are true, while nil and a
    // missing argument are false.
    EXPECT_TRUE(Bool("Truth(1)"));
    EXPECT_TRUE(Bool("Truth('')"));
    EXPECT_FALSE(Bool("Truth(nil)"));
    EXPECT_FALSE(Bool("Truth()"));
    EXPECT_EQ(String("Pick('a', 1)"), "number");
    EXPECT_EQ(String("Pick('a', true)"), "boolean");
    EXPECT_EQ(String("Pick('a', 0.5, false)"), "both");
    EXPECT_EQ(String("Pick('a')"), "name");
    // When choosing among Pick's forms, only real booleans fill a bool slot and only numbers fill
    // a float slot. So nil or a string there matches no form, and neither does a wrong count or a
    // non-string first argument.
    const char* noMatch =
        "sol: no matching function call takes this number of arguments and the specified types";
    for (const char* call : {"Pick('a', nil)", "Pick('a', 'b')", "Pick()", "Pick('a', 1, 2)",
                             "Pick(1, 2)", "Pick('a', 1, true, 4)"}) {
        EXPECT_NE(Run(call).find(noMatch), std::string::npos) << call;
    }
}

TEST_F(ArgumentTest, OverloadsTakeTheFirstFormThatMatchesTheCount)
{
    // The results 1 and 2 show which Angle form ran, chosen by argument count, and a number where
    // a Vec2 is wanted matches neither. For Vec2.new(0), the result at angle 0 has x of 1, where
    // an x-only vector would have 0.
    EXPECT_DOUBLE_EQ(Number("Vec2.new(1, 0):Angle()"), 1.0);
    EXPECT_DOUBLE_EQ(Number("Vec2.new(1, 0):Angle(Vec2.new())"), 2.0);
    EXPECT_NE(Run("Vec2.new():Angle(1)").find("sol: no matching function call"), std::string::npos);
    // One number is the angle constructor, not an x-only vector.
    EXPECT_FLOAT_EQ(Number("Vec2.new(0).x"), 1.0f);
}

TEST_F(ArgumentTest, UsertypeArgumentsByValueReferenceAndPointer)
{
    Ok("v = Vec2.new(3, 4)");
    // Length sees (3,4), and its write to x stays in its copy, as v.x shows next.
    EXPECT_FLOAT_EQ(Number("Length(v)"), 5.0f);
    EXPECT_FLOAT_EQ(Number("v.x"), 3.0f);
    EXPECT_FLOAT_EQ(Number("LengthRef(v)"), 5.0f);
    Ok("Grow(v)");
    // Grow takes a reference and doubles v in place, so y goes from 4 to 8.
    EXPECT_FLOAT_EQ(Number("v.y"), 8.0f);
    // A pointer parameter takes nil or a missing argument as nullptr.
    EXPECT_TRUE(Bool("IsNull(nil)"));
    EXPECT_TRUE(Bool("IsNull()"));
    EXPECT_FALSE(Bool("IsNull(v)"));
    // A member reference is a valid argument; the callee changes the member.
    Ok("b = Body.new() b.velocity.x = 1 Grow(b.velocity)");
    // The reference points into b, so b's velocity x goes from 1 to 2.
    EXPECT_FLOAT_EQ(Number("b.velocity.x"), 2.0f);
}

TEST_F(ArgumentTest, MissingArgumentsAreNilAndExtraArgumentsIgnored)
{
    // Arguments past the parameter list are dropped without being checked, so even a string or a
    // table there is accepted.
    EXPECT_DOUBLE_EQ(Number("Count(1, 2, 'extra', {})"), 3.0);
    EXPECT_EQ(String("Echo('a', 'b')"), "a");
    EXPECT_FLOAT_EQ(Number("Vec2.new(3, 4):Length(99)"), 5.0f);
}

TEST_F(ArgumentTest, AWrongSelfIsAnArgumentError)
{
    struct Case {
        const char* call;
        const char* message;
    };
    // self is checked as argument #1 whatever the call form. A method copied into a local is
    // reported under the local's name.
    const Case cases[] = {
        {"Vec2.Length()", "bad argument #1 to 'Length' (Vec2 expected, got no value)"},
        {"Vec2.Length(nil)", "bad argument #1 to 'Length' (Vec2 expected, got nil)"},
        {"Vec2.Length(5)", "bad argument #1 to 'Length' (Vec2 expected, got number)"},
        {"Vec2.Length(Counted.new())", "bad argument #1 to 'Length' (Vec2 expected, got Counted)"},
        {"local l = Vec2.new().Length l('x')",
         "bad argument #1 to 'l' (Vec2 expected, got string)"},
        {"Component.Enable(Plain)", "bad argument #1 to 'Enable' (Component expected, got table)"},
    };
    for (const Case& c : cases) {
        std::string error = Run(c.call);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.call << " -> " << error;
    }
    // Called with a colon on the wrong object, the message names the bad self.
    EXPECT_NE(Run("local c = Counted.new() c.Length = nil").find("Counted has no such property"),
              std::string::npos);
    // Assigning a field on a Lua string fails in Lua itself with an index error, before Length is
    // ever called.
    EXPECT_NE(Run("local s = 'x' s.Length = Vec2.Length s:Length()").find("attempt to index"),
              std::string::npos);
}

TEST_F(ArgumentTest, ResultsOfEveryKind)
{
    lua.Set("Letter", [] { return 'q'; });
    lua.Set("Precise", [] { return 0.1; });
    lua.Set("Narrow", [] { return 0.1f; });
    lua.Set("KindOf", [] { return BodyKind::Kinematic; });
    lua.Set("NoText", []() -> const char* { return nullptr; });
    lua.Set("View", [] { return std::string_view("view"); });
    lua.Set("Points", [] { return std::vector<Vec2>{Vec2(1, 2), Vec2(3, 4)}; });
    lua.Set("Same", [](LuaRef value) { return value; });
    lua.Set("Nothing", [] {});
    // A char result returns as a one-letter string.
    EXPECT_EQ(String("Letter()"), "q");
    EXPECT_DOUBLE_EQ(Number("Precise()"), 0.1);
    // A float result is widened, so 0.1f comes back as the double nearest 0.1f and not as 0.1.
    EXPECT_DOUBLE_EQ(Number("Narrow()"), static_cast<double>(0.1f));
    // An enum result returns as its integer value.
    EXPECT_DOUBLE_EQ(Number("KindOf()"), 1.0);
    // A null C string returns as nil.
    EXPECT_EQ(Type("NoText()"), "nil");
    EXPECT_EQ(String("View()"), "view");
    EXPECT_DOUBLE_EQ(Number("#Points()"), 2.0);
    // A vector returns as a Lua table indexed from 1, so [2] is the second point.
    EXPECT_FLOAT_EQ(Number("Points()[2].y"), 4.0f);
    Ok("t = {}");
    // A LuaRef parameter hands back the same table, and a missing argument comes back as nil.
    EXPECT_TRUE(Bool("Same(t) == t"));
    EXPECT_EQ(Type("Same()"), "nil");
    // A void function returns no values at all, not a nil.
    EXPECT_EQ(Number("select('#', Nothing())"), 0.0);
}

struct Guard {
    // Counts destructions across all Guard objects, so each test resets it before use.
    static inline int destroyed = 0;
    ~Guard() { ++destroyed; }
};

TEST_F(ArgumentTest, ExceptionsBecomeLuaErrorsAfterTheirLocalsAreGone)
{
    Guard::destroyed = 0;
    lua.Set("ThrowStd", [] {
        Guard guard;
        throw std::runtime_error("the engine said no");
    });
    lua.Set("ThrowOther", [] {
        Guard guard;
        throw 42;
    });
    lua.NewUsertype<Guard>("Guard", "Fail", [](Guard&) -> int {
        throw std::out_of_range("invalid bitset<N> position");
    });
    EXPECT_EQ(Run("ThrowStd()"), "the engine said no");
    EXPECT_EQ(Run("ThrowOther()"), "caught (...) exception");
    // One destruction per throwing call: each local Guard is destroyed before the error reaches
    // Lua.
    EXPECT_EQ(Guard::destroyed, 2);
    // A script can catch them like any Lua error.
    Ok("ok, message = pcall(ThrowStd)");
    EXPECT_FALSE(Bool("ok"));
    EXPECT_EQ(String("message"), "the engine said no");
    Guard guard;
    lua.Set("guard", &guard);
    // A method throwing on a C++-owned instance reaches Lua with the exception's what() text.
    EXPECT_EQ(Run("guard:Fail()"), "invalid bitset<N> position");
    // The state is intact afterwards.
    EXPECT_FLOAT_EQ(Number("Vec2.new(3, 4):Length()"), 5.0f);
}

TEST_F(ArgumentTest, ExceptionsInConstructorsAndPropertiesAreLuaErrors)
{
    struct Fragile {
        explicit Fragile(int v)
        {
            if (v < 0) {
                throw std::invalid_argument("negative");
            }
        }
        int Get() const { throw std::logic_error("unreadable"); }
        void Set(int) { throw std::logic_error("unwritable"); }
    };
    // The constructor, the getter and the setter each throw, and all three come back as Lua errors
    // carrying their messages.
    lua.NewUsertype<Fragile>("Fragile", Constructors<Fragile(int)>(), "value",
                             Property(&Fragile::Get, &Fragile::Set));
    EXPECT_EQ(Run("Fragile.new(-1)"), "negative");
    EXPECT_EQ(Run("local f = Fragile.new(1) local x = f.value"), "unreadable");
    EXPECT_EQ(Run("local f = Fragile.new(1) f.value = 3"), "unwritable");
}

} // namespace
} // namespace Vessin::Lua::Testing
