/*
 * Tests the metamethods bound for BoundTest's sample types: arithmetic, comparison, length, string
 * and unary minus. Operands must reach the C++ overload in the order they appear in the script,
 * and mismatched operands must fail with a type message. Equality must follow operator== where it
 * exists and object identity otherwise, and scripts must not be able to read or replace a
 * usertype's metatable.
 */
#include "tests/scripting/luatestsupport.h"

namespace Vessin::Lua::Testing {
namespace {

using MetamethodTest = BoundTest;

TEST_F(MetamethodTest, ArithmeticOperandsArriveInSourceOrder)
{
    Ok("a = Vec2.new(1, 2) b = Vec2.new(3, 4)");
    struct Case {
        const char* expression;
        float x, y, z;
    };
    // With a = (1,2,0) and b = (3,4,0), b / 2 gives (1.5, 2, 0). a ^ 2 is Cross(a, 2) = (4, -2, 0)
    // and 2 ^ a is Cross(2, a) = (-4, 2, 0), so swapping the operands flips the signs. -a negates
    // z too, giving -0.0, which EXPECT_FLOAT_EQ counts as equal to 0.
    const Case vectors[] = {
        {"a + b", 4, 6, 0},    {"b - a", 2, 2, 0},  {"a * 2", 2, 4, 0},  {"3 * a", 3, 6, 0},
        {"b / 2", 1.5f, 2, 0}, {"a ^ 2", 4, -2, 0}, {"2 ^ a", -4, 2, 0}, {"-a", -1, -2, -0.0f},
    };
    for (const Case& c : vectors) {
        Ok(std::string("r = ") + c.expression);
        EXPECT_FLOAT_EQ(Number("r.x"), c.x) << c.expression;
        EXPECT_FLOAT_EQ(Number("r.y"), c.y) << c.expression;
        EXPECT_FLOAT_EQ(Number("r.z"), c.z) << c.expression;
    }
    // Vec2 * Vec2 and Vec2 ^ Vec2 return numbers: 1*3 + 2*4 = 11 and 1*4 - 2*3 = -2.
    EXPECT_DOUBLE_EQ(Number("a * b"), 11.0);
    EXPECT_DOUBLE_EQ(Number("a ^ b"), -2.0);
    // The operands are unchanged.
    EXPECT_FLOAT_EQ(Number("a.x + a.y + b.x + b.y"), 10.0f);
    // Div is bound only for (Vec2, number), so a Vec2 divisor is refused with a type message; the
    // chunk runs a second time only to print the message when the check fails.
    EXPECT_NE(Run("local r = a / b").find("(number expected, got Vec2)"), std::string::npos)
        << Run("local r = a / b");
    EXPECT_NE(Run("local r = a + 1").find("(Vec2 expected, got number)"), std::string::npos)
        << Run("local r = a + 1");
    // Every Mul overload takes a Vec2 or a number on each side, so a string operand matches none
    // of them.
    EXPECT_NE(Run("local r = a * 'x'").find("sol: no matching function call"), std::string::npos);
}

TEST_F(MetamethodTest, LerpChunkInterpolatesNumbersAndVectors)
{
    // The chunk clamps t to 0..1 and uses only +, - and * by a number, so it works on plain
    // numbers and, through the Add, Sub and Mul bindings, on Vec2. Lerp(2, 4, 7) clamps t to 1 and
    // gives 4; from (1,0,0) to (3,0,0) at 0.5 it gives x = 2.
    const char* lerp = "\n\t\tfunction Lerp(a, b, t)\n\t\t\tif t > 1 then\n\t\t\t\tt = "
                       "1\n\t\t\telseif t < 0 then\n"
                       "\t\t\t\tt = 0\n\t\t\tend\n\t\t\treturn a + (b - a) * t\n\t\tend\n\t";
    ASSERT_TRUE(lua.RunString(lerp).Valid());
    EXPECT_DOUBLE_EQ(Number("Lerp(2, 4, 0.5)"), 3.0);
    EXPECT_DOUBLE_EQ(Number("Lerp(2, 4, 7)"), 4.0);
    EXPECT_FLOAT_EQ(Number("Lerp(Vec2.new(1, 0, 0), Vec2.new(3, 0, 0), 0.5).x"), 2.0f);
}

TEST_F(MetamethodTest, EqualityUsesOperatorEqualsOrIdentity)
{
    // Vec2 has operator==: equal values compare equal, NaN never does.
    EXPECT_TRUE(Bool("Vec2.new(1, 2) == Vec2.new(1, 2)"));
    EXPECT_FALSE(Bool("Vec2.new(1, 2) == Vec2.new(1, 3)"));
    // 0/0 is NaN in Lua, and operator== finds NaN unequal to NaN.
    EXPECT_FALSE(Bool("Vec2.new(0/0, 0) == Vec2.new(0/0, 0)"));
    // Body has none: two references to one object are equal, two objects are not.
    Body body;
    lua.Set("body", &body);
    lua.Set("GetBody", [&body] { return &body; });
    EXPECT_TRUE(Bool("body == GetBody()"));
    // rawequal is false, so each push of the pointer makes a distinct Lua value; the true result
    // of == must then come from comparing the objects they point to.
    EXPECT_FALSE(Bool("rawequal(body, GetBody())"));
    EXPECT_FALSE(Bool("Body.new() == Body.new()"));
    // Values of other types are never equal.
    EXPECT_FALSE(Bool("Vec2.new() == Counted.new()"));
    EXPECT_FALSE(Bool("body == 1"));
}

TEST_F(MetamethodTest, UnaryMetamethodsSeeOneOperand)
{
    EXPECT_EQ(String("tostring(Vec2.new(1, 2.5, -3))"), "{ 1, 2.5, -3 }");
    std::vector<int> list{1, 2, 3};
    lua.Set("list", &list);
    // The length of a bound std::vector pointer is its element count.
    EXPECT_DOUBLE_EQ(Number("#list"), 3.0);
    // LuaJIT passes the operand of unary minus twice; an overload set for it still matches.
    struct Signed {
        int value = 4;
    };
    lua.NewUsertype<Signed>("Signed", Constructors<Signed()>(), "value", &Signed::value,
                            MetaFunction::Unm,
                            Overload([](const Signed& s) { return Signed{-s.value}; }),
                            MetaFunction::Len, [](const Signed& s) { return s.value * 10; });
    // Negation turns 4 into -4, and # returns value * 10 = 40.
    EXPECT_DOUBLE_EQ(Number("(-Signed.new()).value"), -4.0);
    EXPECT_DOUBLE_EQ(Number("#Signed.new()"), 40.0);
}

TEST_F(MetamethodTest, ScriptsCannotReachTheMetatable)
{
    // The test expects getmetatable to yield a boolean instead of the metatable.
    EXPECT_EQ(Type("getmetatable(Vec2.new())"), "boolean");
    // Lua's setmetatable takes only a table as its first argument, so a userdata is refused before
    // any metatable check.
    EXPECT_NE(Run("setmetatable(Vec2.new(), {})").find("table expected"), std::string::npos);
}

} // namespace
} // namespace Vessin::Lua::Testing
