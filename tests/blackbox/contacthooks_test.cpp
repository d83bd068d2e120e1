#include "blackbox/blackboxrun.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace Vessin {
namespace {

using std::chrono::seconds;

struct BodySpec {
    const char* name;
    const char* script; // empty: no script
    float x, y, vx, size;
    int bodyType; // 0 static, 2 dynamic
    int collider; // 0 box, 1 circle
    int collisionMode; // 1 trigger, 2 awake
};

std::string Vector(float x, float y)
{
    std::ostringstream out;
    out << R"({"x": )" << x << R"(, "y": )" << y << R"(, "z": 0})";
    return out.str();
}

// An object with a transform, a rigid body without gravity and, when named, a script.
std::string BodyObject(const BodySpec& spec)
{
    std::ostringstream out;
    out << R"({"Name": ")" << spec.name << R"(", "Tag": "", "Prefab": "", "Components": {
        "Transform": {"Enabled": true, "Position": )"
        << Vector(spec.x, spec.y) << R"(, "Rotation": {"x": 0, "y": 0, "z": 0},
            "Scale": {"x": )"
        << spec.size << R"(, "y": )" << spec.size << R"(, "z": 1}},
        "Rigidbody": {"Enabled": true, "Use Gravity": false, "Use Damping": false,
            "Fix Rotation": true, "Body Type": )"
        << spec.bodyType << R"(, "Collider": )" << spec.collider << R"(, "Collision Mode": )"
        << spec.collisionMode << R"(, "Mass": 1, "Inertia": 1, "Restitution": 1, "Density": 1,
            "Static Friction": 0, "Dynamic Friction": 0, "Velocity": )"
        << Vector(spec.vx, 0) << R"(, "Force": {"x": 0, "y": 0, "z": 0},
            "Angular Velocity": 0, "Torque": 0, "Gravity Scale": 1, "Linear Damping": 1,
            "Angular Damping": 1, "Radius Scale": 1, "Width Scale": 1, "Height Scale": 1}})";
    if (*spec.script)
        out << R"(, "Behaviors": {"Script": [{"Name": ")" << spec.name << R"(", "Script": ")"
            << spec.script << R"("}]})";
    out << "}";
    return out.str();
}

// Lines that report a contact: the probe and trigger scripts begin theirs with '#'.
std::vector<std::string> ContactLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("#", 0) == 0)
            lines.push_back(line);
    return lines;
}

// Reports its hooks with the manifold's ids, keeps the Enter manifold and, after its Exit, reads
// the kept one; the right-hand body ends the run.
const char* const kProbe = R"(
local label = LABEL
local kept, exits, after, updates = nil, 0, 0, 0
function onCollisionEnter2D(owner, dt, m)
    kept = m
    Console.WriteLine("#" .. label .. " Enter " .. m.a .. " " .. m.b .. " " .. m:GetOtherObjectID(m.a))
end
function onCollisionStay2D(owner, dt, m)
    Console.WriteLine("#" .. label .. " Stay " .. m.a .. " " .. m.b .. " " .. tostring(m.penetration > 0))
end
function onCollisionExit2D(owner, dt, m)
    exits = exits + 1
    Console.WriteLine("#" .. label .. " Exit " .. m.a .. " " .. m.b)
end
function Update(dt)
    updates = updates + 1
    if exits > 0 then after = after + 1 end
    if after == 1 then
        local ok, err = pcall(function() return kept.a end)
        Console.WriteLine("#" .. label .. " kept " .. tostring(ok) .. " " .. tostring(string.find(err, "no longer exists") ~= nil))
    end
    if label == "Right" and (after == 2 or updates == 600) then Engine.ExitGame() end
end
)";

const char* const kTrigger = R"(
local enters, stays, updates = 0, 0, 0
function onTriggerEnter2D(owner, dt, m) enters = enters + 1 end
function onTriggerStay2D(owner, dt, m) stays = stays + 1 end
function onCollisionStay2D(owner, dt, m) Console.WriteLine("#Trigger wrong hook") end
function Update(dt)
    updates = updates + 1
    if updates == 10 then Console.WriteLine("#Trigger " .. enters .. " enter, " .. stays .. " stays") end
end
)";

std::string WithLabel(const std::string& label)
{
    std::string text = kProbe;
    text.replace(text.find("LABEL"), 5, "\"" + label + "\"");
    return text;
}

TEST(ContactHooksTest, EnterStayExitInOrderAndKeptManifoldsExpire)
{
    BlackBoxRun run;
    run.WriteFile("resource/scripts/left.lua", WithLabel("Left"));
    run.WriteFile("resource/scripts/right.lua", WithLabel("Right"));
    run.WriteFile("resource/scripts/trigger.lua", kTrigger);
    const BodySpec bodies[] = {
        {"Left", "resource/scripts/left.lua", -1.0f, 0.0f, 2.0f, 1.0f, 2, 1, 2},
        {"Right", "resource/scripts/right.lua", 1.0f, 0.0f, -2.0f, 1.0f, 2, 1, 2},
        {"Sensor", "resource/scripts/trigger.lua", 0.0f, -5.0f, 0.0f, 4.0f, 0, 0, 1},
        {"Observed", "", 0.0f, -5.0f, 0.0f, 1.0f, 2, 1, 2},
    };
    std::string scene = R"({"Scene": [{"Name": "Main Camera", "Tag": "", "Prefab": "",
        "Components": {"Camera": {"Enabled": true, "FarClipPlane": 250, "FieldOfView": 45,
        "Height": 9, "NearClipPlane": 0.01, "Width": 16}, "Transform": {"Enabled": true,
        "Position": {"x": 0, "y": 0, "z": 10}, "Rotation": {"x": 0, "y": 0, "z": 0},
        "Scale": {"x": 1, "y": 1, "z": 1}}}})";
    for (const BodySpec& body : bodies)
        scene += ", " + BodyObject(body);
    run.WriteFile("resource/scene/logo.scene", scene + "]}");
    run.Start();
    ASSERT_EQ(run.Wait(seconds(120)), 0) << run.Output();

    // Objects 1 and 2 meet: both get Enter then Stay in one step, then Exit once they part.
    const std::vector<std::string> expected = {
        "#Left Enter 1 2 2",     "#Left Stay 1 2 true",    "#Right Enter 1 2 2",
        "#Right Stay 1 2 true",  "#Left Exit 1 2",         "#Right Exit 1 2",
        "#Left kept false true", "#Right kept false true",
    };
    std::vector<std::string> pair;
    for (const std::string& line : ContactLines(run.Output()))
        if (line.rfind("#Trigger", 0) != 0)
            pair.push_back(line);
    EXPECT_EQ(pair, expected) << run.Output();
    // The sensor's body is static and the observed one inside it: one Enter, then a Stay in
    // every physics update (a slow first pass may take several updates before the scripts').
    const std::size_t trigger = run.Output().find("#Trigger 1 enter, ");
    ASSERT_NE(trigger, std::string::npos) << run.Output();
    EXPECT_GE(std::stoi(run.Output().substr(trigger + 18)), 10) << run.Output();
    EXPECT_EQ(run.Output().find("#Trigger wrong hook"), std::string::npos) << run.Output();
    EXPECT_EQ(run.Output().find("SCRIPT:"), std::string::npos) << run.Output();
}

} // namespace
} // namespace Vessin
