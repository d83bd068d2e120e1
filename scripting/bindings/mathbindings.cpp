/*
 * Registers the vector and quaternion types scripts use, along with the global helpers IsInRange,
 * Equal and a Lua-defined Lerp. Vector2 and Vector4 are the maths library's own vectors, exposed
 * directly with fields and a new function. Vector2D and Vector3 are the engine's classes and carry
 * arithmetic metamethods. Quaternion converts to and from Euler degrees through
 * TransformComponent's helpers, so script rotations follow the transforms' convention.
 */
#include "scripting/bindings/mathbindings.h"

#include "engine/math/quaternion.h"
#include "engine/math/vector2d.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "objects/transformcomponent.h"
#include "scripting/bindings/mathconversions.h"
#include "scripting/lua/luastate.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <stdexcept>

namespace Vessin {

namespace {

using Math::Vector2D;

// Interpolates numbers and, through their metamethods, vectors.
constexpr const char* kLerpChunk = "\n\t\tfunction Lerp(a, b, t)\n\t\t\tif t > 1 then\n\t\t\t\tt = "
                                   "1\n\t\t\telseif t < 0 then\n\t\t\t\tt = 0\n\t\t\tend\n\t\t\t"
                                   "return a + (b - a) * t\n\t\tend\n\t";

Quaternion EulerQuaternion(float x, float y, float z)
{
    // Uses the same conversion as Transform's localRotation getter, so Euler(x, y, z) equals the
    // localRotation of a transform whose stored angles are x, y and z.
    return ToQuaternion(TransformComponent::EulerToQuaternion(x, y, z));
}

Vector3 QuaternionEuler(const Quaternion& q)
{
    return ToVector3(TransformComponent::QuaternionToEuler(ToGlm(q)));
}

void RegisterLuaVector2(Lua::LuaState& lua)
{
    // A value-initialised glm vector is zero whatever the library's own default is.
    lua.NewUsertype<glm::vec2>("Vector2", "x", &glm::vec2::x, "y", &glm::vec2::y, "new",
                               Lua::Overload([] { return glm::vec2(0.0f); },
                                             [](float x, float y) { return glm::vec2(x, y); }));
}

void RegisterLuaVector2D(Lua::LuaState& lua)
{
    using Lua::MetaFunction;
    using Lua::Resolve;
    // Add is a second name for Translate. Each angle method takes either another Vector2D or no
    // argument. Multiplication takes vector*number, number*vector or vector*vector. Division has
    // only a vector/number overload, so number/vector has no match. The one-float constructor and
    // the Vector3 conversion are extra ways to build a Vector2D.
    lua.NewUsertype<Vector2D>(
        "Vector2D", "x", &Vector2D::x, "y", &Vector2D::y, "z", &Vector2D::z, "Set", &Vector2D::Set,
        "GetLength", &Vector2D::GetLength, "GetDistanceFrom", &Vector2D::GetDistanceFrom,
        "GetNormal", &Vector2D::GetNormal, "GetNormalized", &Vector2D::GetNormalized,
        "GetProjection", &Vector2D::GetProjection, "GetParallelProjection",
        &Vector2D::GetParallelProjection, "GetReflection", &Vector2D::GetReflection, "Rotate",
        &Vector2D::Rotate, "RotateTo", &Vector2D::RotateTo, "Scale", &Vector2D::Scale, "Translate",
        &Vector2D::Translate, "Add", &Vector2D::Translate, "MoveTowards", &Vector2D::MoveTowards,
        "GetCounterClockwiseAngleDeg",
        Lua::Overload(Resolve<float(const Vector2D&) const>(&Vector2D::GetCounterClockwiseAngleDeg),
                      Resolve<float() const>(&Vector2D::GetCounterClockwiseAngleDeg)),
        "GetCounterClockwiseAngleRad",
        Lua::Overload(Resolve<float(const Vector2D&) const>(&Vector2D::GetCounterClockwiseAngleRad),
                      Resolve<float() const>(&Vector2D::GetCounterClockwiseAngleRad)),
        "GetClosestAngleDeg",
        Lua::Overload(Resolve<float(const Vector2D&) const>(&Vector2D::GetClosestAngleDeg),
                      Resolve<float() const>(&Vector2D::GetClosestAngleDeg)),
        "GetClosestAngleRad",
        Lua::Overload(Resolve<float(const Vector2D&) const>(&Vector2D::GetClosestAngleRad),
                      Resolve<float() const>(&Vector2D::GetClosestAngleRad)),
        MetaFunction::Add, [](const Vector2D& a, const Vector2D& b) { return a + b; },
        MetaFunction::Sub, [](const Vector2D& a, const Vector2D& b) { return a - b; },
        MetaFunction::Mul,
        Lua::Overload([](const Vector2D& v, float s) { return v * s; },
                      [](float s, const Vector2D& v) { return s * v; },
                      [](const Vector2D& a, const Vector2D& b) { return a * b; }),
        MetaFunction::Div, [](const Vector2D& v, float s) { return v / s; }, MetaFunction::Pow,
        Lua::Overload([](const Vector2D& a, const Vector2D& b) { return a ^ b; },
                      [](const Vector2D& v, float s) { return v ^ s; },
                      [](float s, const Vector2D& v) { return s ^ v; }),
        MetaFunction::Unm, [](const Vector2D& v) { return -v; }, MetaFunction::ToString,
        &Vector2D::ToString,
        Lua::Constructors<Vector2D(), Vector2D(float, float), Vector2D(float, float, float),
                          Vector2D(const Vector2D&), Vector2D(float), Vector2D(const Vector3&)>());
}

} // namespace

void RegisterLuaVectors(Lua::LuaState& lua)
{
    lua.Set("IsInRange", &IsInRange);
    lua.Set("Equal", &Equal);
    // Running the chunk defines Lerp as a global. t is clamped to [0, 1] first, so Lerp(2, 6, 1.5)
    // gives 6 and Lerp(2, 6, 0.25) gives 2 + 4 * 0.25 = 3. It uses only +, - and
    // vector-times-number, so Vector2D and Vector3 work as well.
    Lua::CallResult lerp = lua.RunString(kLerpChunk);
    // A chunk that fails becomes a C++ exception carrying Lua's message, and in that case Vector2
    // and Vector2D are not registered.
    if (!lerp.Valid())
        throw std::runtime_error(lerp.message);
    RegisterLuaVector2(lua);
    RegisterLuaVector2D(lua);
}

void RegisterLuaVector3(Lua::LuaState& lua)
{
    using Lua::MetaFunction;
    using Lua::Resolve;
    // r, g and b are second names for x, y and z. Scale takes either a number or a per-axis
    // Vector3, and Magnitude and SqrMagnitude take either nothing or a Vector3. Unlike Vector2D,
    // Vector3 multiplies only by a number and has no string metamethod. A Vector3 can also be
    // built from a Vector2D.
    lua.NewUsertype<Vector3>(
        "Vector3", "x", &Vector3::x, "y", &Vector3::y, "z", &Vector3::z, "r", &Vector3::x, "g",
        &Vector3::y, "b", &Vector3::z, "Set", &Vector3::Set, "Scale",
        Lua::Overload(Resolve<void(float)>(&Vector3::Scale),
                      Resolve<void(const Vector3&)>(&Vector3::Scale)),
        "Lerp", &Vector3::Lerp, "LerpUnclamped", &Vector3::LerpUnclamped, "Cross", &Vector3::Cross,
        "Dot", &Vector3::Dot, "Project", &Vector3::Project, "ProjectOnPlane",
        &Vector3::ProjectOnPlane, "MoveTowards", &Vector3::MoveTowards, "Reflect",
        &Vector3::Reflect, "SmoothDamp", &Vector3::SmoothDamp, "Distance", &Vector3::Distance,
        "Min", &Vector3::Min, "Max", &Vector3::Max, "Angle", &Vector3::Angle, "Normalize",
        &Vector3::Normalize, "Normalized", &Vector3::Normalized, "ClampMagnitude",
        &Vector3::ClampMagnitude, "Magnitude",
        Lua::Overload(Resolve<float() const>(&Vector3::Magnitude),
                      Resolve<float(const Vector3&)>(&Vector3::Magnitude)),
        "SqrMagnitude",
        Lua::Overload(Resolve<float() const>(&Vector3::SqrMagnitude),
                      Resolve<float(const Vector3&)>(&Vector3::SqrMagnitude)),
        MetaFunction::Add, [](const Vector3& a, const Vector3& b) { return a + b; },
        MetaFunction::Sub, [](const Vector3& a, const Vector3& b) { return a - b; },
        MetaFunction::Mul,
        Lua::Overload([](const Vector3& v, float s) { return v * s; },
                      [](float s, const Vector3& v) { return s * v; }),
        MetaFunction::Div, [](const Vector3& v, float s) { return v / s; }, MetaFunction::Unm,
        [](const Vector3& v) { return -v; },
        Lua::Constructors<Vector3(), Vector3(float, float), Vector3(float, float, float),
                          Vector3(const Vector3&), Vector3(const Vector2D&)>());
}

void RegisterLuaVector4(Lua::LuaState& lua)
{
    // The maths library's vec4 names the same storage as both x, y, z, w and r, g, b, a. The new
    // function accepts zero arguments, which gives all zeros, or four.
    lua.NewUsertype<glm::vec4>(
        "Vector4", "x", &glm::vec4::x, "y", &glm::vec4::y, "z", &glm::vec4::z, "w", &glm::vec4::w,
        "r", &glm::vec4::r, "g", &glm::vec4::g, "b", &glm::vec4::b, "a", &glm::vec4::a, "Lerp",
        &Vector4::Lerp, "new",
        Lua::Overload([] { return glm::vec4(0.0f); },
                      [](float x, float y, float z, float w) { return glm::vec4(x, y, z, w); }));
}

void RegisterLuaQuaternion(Lua::LuaState& lua)
{
    // The eulerAngles getter returns a new Vector3, so changing one of its fields leaves the
    // quaternion as it is. Only assigning a whole Vector3 rebuilds the quaternion from the three
    // degrees. The identity getter returns a copy each time, so a script cannot alter the shared
    // constant. Only a default constructor is listed; Euler is the other way to build a
    // quaternion.
    lua.NewUsertype<Quaternion>(
        "Quaternion", "eulerAngles",
        Lua::Property(&QuaternionEuler,
                      [](Quaternion& q, const Vector3& degrees) {
                          q = EulerQuaternion(degrees.x, degrees.y, degrees.z);
                      }),
        "identity", Lua::ReadOnly([] { return Quaternion::identity; }), "Slerp", &Quaternion::Slerp,
        "SlerpGLM", &Quaternion::SlerpGLM, "Euler",
        Lua::Overload(&EulerQuaternion,
                      [](const Vector3& degrees) {
                          // Unpacks the Vector3, so Euler(0, 90, 0) and Euler(Vector3(0, 90, 0))
                          // build the same quaternion.
                          return EulerQuaternion(degrees.x, degrees.y, degrees.z);
                      }),
        "RotateVector", &Quaternion::RotateVector, Lua::Constructors<Quaternion()>());
}

} // namespace Vessin
