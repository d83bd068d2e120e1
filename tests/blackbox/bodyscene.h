#pragma once
#include "blackbox/blackboxrun.h"

#include <sstream>
#include <string>
#include <vector>

// Fixture scenes of rigid bodies for black-box physics runs: a camera, then one object per body.

namespace Vessin {

// One body; every body has restitution 1, no friction and damping factors 1.
struct BodySpec {
    const char* name;
    const char* script; // empty: no script
    float x, y, vx, size;
    int bodyType; // 0 static, 1 kinematic, 2 dynamic
    int collider; // 0 box, 1 circle
    int collisionMode; // 1 trigger, 2 awake
    bool gravity = false;
    bool damping = false;
    float fx = 0; // the stored "Force", which acts in the first update
};

inline std::string Vector(float x, float y)
{
    std::ostringstream out;
    out << R"({"x": )" << x << R"(, "y": )" << y << R"(, "z": 0})";
    return out.str();
}

// An object with a transform, a rigid body and, when named, a script.
inline std::string BodyObject(const BodySpec& spec)
{
    std::ostringstream out;
    out << std::boolalpha << R"({"Name": ")" << spec.name
        << R"(", "Tag": "", "Prefab": "", "Components": {
        "Transform": {"Enabled": true, "Position": )"
        << Vector(spec.x, spec.y) << R"(, "Rotation": {"x": 0, "y": 0, "z": 0},
            "Scale": {"x": )"
        << spec.size << R"(, "y": )" << spec.size << R"(, "z": 1}},
        "Rigidbody": {"Enabled": true, "Use Gravity": )"
        << spec.gravity << R"(, "Use Damping": )" << spec.damping
        << R"(, "Fix Rotation": true, "Body Type": )" << spec.bodyType << R"(, "Collider": )"
        << spec.collider << R"(, "Collision Mode": )" << spec.collisionMode
        << R"(, "Mass": 1, "Inertia": 1, "Restitution": 1, "Density": 1,
            "Static Friction": 0, "Dynamic Friction": 0, "Velocity": )"
        << Vector(spec.vx, 0) << R"(, "Force": )" << Vector(spec.fx, 0) << R"(,
            "Angular Velocity": 0, "Torque": 0, "Gravity Scale": 1, "Linear Damping": 1,
            "Angular Damping": 1, "Radius Scale": 1, "Width Scale": 1, "Height Scale": 1}})";
    if (*spec.script)
        out << R"(, "Behaviors": {"Script": [{"Name": ")" << spec.name << R"(", "Script": ")"
            << spec.script << R"("}]})";
    out << "}";
    return out.str();
}

// The start scene: a camera in slot 0, then the bodies in slots 1, 2, ...
inline void WriteBodyScene(BlackBoxRun& run, const std::vector<BodySpec>& bodies)
{
    std::string scene = R"({"Scene": [{"Name": "Main Camera", "Tag": "", "Prefab": "",
        "Components": {"Camera": {"Enabled": true, "FarClipPlane": 250, "FieldOfView": 45,
        "Height": 9, "NearClipPlane": 0.01, "Width": 16}, "Transform": {"Enabled": true,
        "Position": {"x": 0, "y": 0, "z": 10}, "Rotation": {"x": 0, "y": 0, "z": 0},
        "Scale": {"x": 1, "y": 1, "z": 1}}}})";
    for (const BodySpec& body : bodies)
        scene += ", " + BodyObject(body);
    run.WriteFile("resource/scene/logo.scene", scene + "]}");
}

} // namespace Vessin
