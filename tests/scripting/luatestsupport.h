/*
 * Test fixtures and sample types for the Lua binding tests. LuaTest owns one LuaState with the
 * base, coroutine, string, io, package, math and table libraries open. It wraps that state in
 * helpers that run a chunk, or read back one expression's value as a number, boolean, string or
 * type name. BoundTest builds on it: its constructor registers the sample types below, which
 * include a vector with arithmetic metamethods, a construction counter, a record with every kind
 * of member and small polymorphic hierarchies, plus two free functions, so every test starts from
 * the same bindings.
 */
#pragma once
#include "scripting/lua/luastate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vessin::Lua::Testing {

// A fresh state per test with the libraries the engine opens.
class LuaTest : public ::testing::Test {
protected:
    // Google Test constructs a new fixture for each test, so each test gets its own state and
    // globals set by one test never reach another.
    LuaTest()
    {
        lua.OpenLibraries({LuaLibrary::Base, LuaLibrary::Coroutine, LuaLibrary::String,
                           LuaLibrary::Io, LuaLibrary::Package, LuaLibrary::Math,
                           LuaLibrary::Table});
    }

    lua_State* L() const { return lua.Handle(); }

    // Runs a chunk; "" on success, else the error message without its traceback.
    std::string Run(const std::string& code)
    {
        CallResult result = lua.RunString(code);
        if (result.Valid()) {
            return "";
        }
        // When the message has no traceback, find returns npos and substr(0, npos) keeps the whole
        // message; otherwise everything from the newline before "stack traceback:" onward is
        // dropped.
        return result.message.substr(0, result.message.find("\nstack traceback:"));
    }

    // Runs a chunk that must succeed.
    void Ok(const std::string& code) { EXPECT_EQ(Run(code), "") << code; }

    // The value of a Lua expression (evaluated as "return <expression>").
    double Number(const std::string& expression) { return Evaluate(expression, &lua_tonumber); }
    // Bool goes through lua_toboolean, so only nil and false read as false; every other value, 0
    // included, reads as true.
    bool Bool(const std::string& expression) { return Evaluate(expression, &ToBool); }
    std::string String(const std::string& expression) { return Evaluate(expression, &ToString); }
    std::string Type(const std::string& expression) { return Evaluate(expression, &TypeName); }

    LuaState lua;

private:
    static bool ToBool(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }
    static std::string ToString(lua_State* L, int index)
    {
        // lua_tostring also turns a number into a string in place, and Evaluate's settop discards
        // that changed slot afterwards; for any other type it gives null, shown as "<not a
        // string>".
        const char* text = lua_tostring(L, index);
        return text ? text : "<not a string>";
    }
    static std::string TypeName(lua_State* L, int index) { return luaL_typename(L, index); }

    // Evaluate loads the expression as a return chunk and calls it for exactly one result. It
    // converts the value at the top of the stack, then resets the stack to its earlier height, so
    // repeated calls leave nothing behind. Load and call failures are non-fatal expectations
    // tagged with the expression; on a call failure the message is read from the top of the stack.
    template <typename R> R Evaluate(const std::string& expression, R (*convert)(lua_State*, int))
    {
        std::string code = "return " + expression;
        int top = lua_gettop(L());
        EXPECT_EQ(luaL_loadstring(L(), code.c_str()), 0) << expression;
        int status = lua_pcall(L(), 0, 1, 0);
        EXPECT_EQ(status, 0) << expression << ": " << (status ? lua_tostring(L(), -1) : "");
        R value = convert(L(), -1);
        lua_settop(L(), top);
        return value;
    }
};

// Counts constructions and destructions of a Lua-owned type.
struct Counted {
    // Every constructor, copies included, increments alive, and the destructor decrements it;
    // destroyed only grows. The defaulted copy assignment leaves both counts alone.
    static inline int alive = 0;
    static inline int destroyed = 0;
    // BoundTest calls Reset first in its constructor, so the counts start at zero in each test of
    // that fixture.
    static void Reset()
    {
        alive = 0;
        destroyed = 0;
    }

    Counted() { ++alive; }
    explicit Counted(int v) : value(v) { ++alive; }
    Counted(const Counted& other) : value(other.value) { ++alive; }
    ~Counted()
    {
        --alive;
        ++destroyed;
    }
    Counted& operator=(const Counted&) = default;

    int value = 0;
};

// A small vector with the shapes of the engine's math types.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vec2() = default;
    Vec2(float ax, float ay) : x(ax), y(ay) {}
    Vec2(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
    // explicit stops a lone float from converting to Vec2 implicitly. The angle is in degrees: 90
    // gives (cos(pi/2), 1, 0), where x is near zero but not exactly zero, and z stays 0.
    explicit Vec2(float degrees)
        : x(std::cos(degrees / 180.0f * 3.1415927f)), y(std::sin(degrees / 180.0f * 3.1415927f))
    {
    }

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // The distance is the length of the difference vector, so it is symmetric: from (0,0,0) to
    // (3,4,0) it is 5.
    float Distance(const Vec2& o) const { return Vec2(o.x - x, o.y - y, o.z - z).Length(); }
    // Scale and Translate change the vector in place and return it, so calls can be chained.
    Vec2& Scale(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vec2& Translate(const Vec2& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    // The two overloads return fixed, different values, 1 and 2, so the result shows which one was
    // picked.
    float Angle() const { return 1.0f; }
    float Angle(const Vec2&) const { return 2.0f; }
    std::string ToString() const
    {
        std::ostringstream out;
        out << "{ " << x << ", " << y << ", " << z << " }";
        return out.str();
    }
    static Vec2 Lerp(const Vec2& a, const Vec2& b, float t)
    {
        return Vec2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    }
    // This is an exact float comparison, so a vector with a NaN component is unequal even to
    // itself.
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y && z == o.z; }
};

inline Vec2 operator+(const Vec2& a, const Vec2& b)
{
    return Vec2(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline Vec2 operator-(const Vec2& a, const Vec2& b)
{
    return Vec2(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline Vec2 operator-(const Vec2& a)
{
    return Vec2(-a.x, -a.y, -a.z);
}
inline Vec2 operator*(const Vec2& a, float s)
{
    return Vec2(a.x * s, a.y * s, a.z * s);
}
inline Vec2 operator*(float s, const Vec2& a)
{
    return Vec2(a.x * s, a.y * s, a.z * s);
}
// Vec2 times Vec2 is the dot product, a float: (1,2,0) * (3,4,0) = 11.
inline float operator*(const Vec2& a, const Vec2& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec2 operator/(const Vec2& a, float s)
{
    return Vec2(a.x / s, a.y / s, a.z / s);
}
// z is ignored, and the result is the z of the 3D cross product: (1,2) x (3,4) = 1*4 - 2*3 = -2.
inline float Cross(const Vec2& a, const Vec2& b)
{
    return a.x * b.y - a.y * b.x;
}
// Each mixed form turns the vector a quarter turn and scales it, with the sign set by operand
// order: Cross((1,2), 2) = (4, -2, 0) and Cross(2, (1,2)) = (-4, 2, 0).
inline Vec2 Cross(const Vec2& v, float s)
{
    return Vec2(s * v.y, -s * v.x, 0.0f);
}
inline Vec2 Cross(float s, const Vec2& v)
{
    return Vec2(-s * v.y, s * v.x, 0.0f);
}

enum class BodyKind { Static = 0, Kinematic = 1, Dynamic = 2 };

// A record with members of every kind a property can have.
struct Body {
    Vec2 velocity;
    Vec2 position;
    float mass = 1.0f;
    int id = 7;
    bool awake = true;
    BodyKind kind = BodyKind::Dynamic;
    std::string name = "body";
    // Because this member is const, Body's copy assignment is implicitly deleted, though a Body
    // can still be copy-constructed.
    const int maxContacts = 4;
    std::vector<Vec2> points;
    // Each Body holds one Counted, so constructing, copying or destroying a Body moves
    // Counted::alive by one.
    Counted counted;

    float GetMass() const { return mass; }
    // The setter stores twice the given value, so a write and a later read differ: setting 3 reads
    // back 6.
    void SetMass(float m) { mass = m * 2.0f; }
    Vec2& GetVelocity() { return velocity; }
    Body* Self() { return this; }
    // This always returns a null pointer.
    Body* Nothing() { return nullptr; }
};

// The engine's component hierarchy in small: a polymorphic base and derived types with the base
// at different offsets.
struct Component {
    virtual ~Component() = default;
    void Enable() { enabled = true; }
    void Disable() { enabled = false; }
    bool IsEnabled() const { return enabled; }
    bool enabled = true;
};

struct Transform : Component {
    Vec2 position;
    Transform& Move(float dx)
    {
        position.x += dx;
        return *this;
    }
};

struct Padding {
    double pad[3] = {1.0, 2.0, 3.0};
};

// The Component base does not sit at the start of the object.
struct Sprite : Padding, Component {
    std::string texture = "default";
};

// A plain base behind a vtable pointer: the base sits at offset 8.
struct Plain {
    int tag = 5;
    int GetTag() const { return tag; }
};
struct Wrapped : Plain {
    virtual ~Wrapped() = default;
    int extra = 9;
};

inline bool IsEnabledAt(const Component& component)
{
    return component.enabled;
}
// A null pointer yields -1 instead of a tag.
inline int TagOf(const Plain* plain)
{
    return plain ? plain->tag : -1;
}

} // namespace Vessin::Lua::Testing

namespace Vessin::Lua::Testing {

// The test types registered the way the engine registers its own.
class BoundTest : public LuaTest {
protected:
    BoundTest()
    {
        Counted::Reset();
        // r, g and b are second keys for x, y and z, and Add is a second key for Translate. The
        // three Mul lambdas are chosen by operand types: Vec2 * number and number * Vec2 scale,
        // and Vec2 * Vec2 gives the dot product. Pow picks among the Cross overloads in the same
        // way. Unit, Label and Origin are plain values stored under those keys.
        lua.NewUsertype<Vec2>(
            "Vec2",
            Constructors<Vec2(), Vec2(float, float), Vec2(float, float, float), Vec2(const Vec2&),
                         Vec2(float)>(),
            "x", &Vec2::x, "y", &Vec2::y, "z", &Vec2::z, "r", &Vec2::x, "g", &Vec2::y, "b",
            &Vec2::z, "Length", &Vec2::Length, "Distance", &Vec2::Distance, "Scale", &Vec2::Scale,
            "Translate", &Vec2::Translate, "Add", &Vec2::Translate, "Angle",
            Overload(Resolve<float() const>(&Vec2::Angle),
                     Resolve<float(const Vec2&) const>(&Vec2::Angle)),
            "Lerp", &Vec2::Lerp, "Unit", 1.0, "Label", "two floats and a z", "Origin", Vec2(), "Up",
            ReadOnly([] { return Vec2(0, 1); }), MetaFunction::Add,
            [](const Vec2& a, const Vec2& b) { return a + b; }, MetaFunction::Sub,
            [](const Vec2& a, const Vec2& b) { return a - b; }, MetaFunction::Mul,
            Overload([](const Vec2& a, float s) { return a * s; },
                     [](float s, const Vec2& a) { return s * a; },
                     [](const Vec2& a, const Vec2& b) { return a * b; }),
            MetaFunction::Div, [](const Vec2& a, float s) { return a / s; }, MetaFunction::Pow,
            Overload(Resolve<float(const Vec2&, const Vec2&)>(&Cross),
                     Resolve<Vec2(const Vec2&, float)>(&Cross),
                     Resolve<Vec2(float, const Vec2&)>(&Cross)),
            MetaFunction::Unm, [](const Vec2& a) { return -a; }, MetaFunction::ToString,
            &Vec2::ToString);

        lua.NewUsertype<Counted>("Counted", Constructors<Counted(), Counted(int)>(), "value",
                                 &Counted::value);

        // The mass key goes through GetMass and SetMass, so a script write is doubled; rawMass
        // reads the stored field through ReadOnly.
        lua.NewUsertype<Body>("Body", Constructors<Body()>(), "velocity", &Body::velocity,
                              "position", &Body::position, "mass",
                              Property(&Body::GetMass, &Body::SetMass), "rawMass",
                              ReadOnly(&Body::mass), "id", &Body::id, "awake", &Body::awake, "kind",
                              &Body::kind, "name", &Body::name, "maxContacts", &Body::maxContacts,
                              "points", &Body::points, "counted", &Body::counted, "GetVelocity",
                              &Body::GetVelocity, "Self", &Body::Self, "Nothing", &Body::Nothing);

        lua.NewUsertype<Component>("Component", "Enable", &Component::Enable, "Disable",
                                   &Component::Disable, "IsEnabled", &Component::IsEnabled);
        lua.NewUsertype<Transform>("Transform", Base<Component>(), Constructors<Transform()>(),
                                   "position", &Transform::position, "Move", &Transform::Move);
        lua.NewUsertype<Sprite>("Sprite", Base<Component>(), Constructors<Sprite()>(), "texture",
                                &Sprite::texture);
        lua.NewUsertype<Plain>("Plain", "tag", &Plain::tag, "GetTag", &Plain::GetTag);
        lua.NewUsertype<Wrapped>("Wrapped", Base<Plain>(), Constructors<Wrapped()>(), "extra",
                                 &Wrapped::extra);
        // IsEnabledAt takes a Component by reference and TagOf takes a Plain by pointer, so
        // scripts can hand back derived values where only the base type is declared.
        lua.Set("IsEnabledAt", &IsEnabledAt);
        lua.Set("TagOf", &TagOf);
    }

    // Runs a full collection; LuaJIT may need two cycles to finalise and free.
    void Collect()
    {
        lua_gc(L(), LUA_GCCOLLECT, 0);
        lua_gc(L(), LUA_GCCOLLECT, 0);
    }
};

} // namespace Vessin::Lua::Testing
