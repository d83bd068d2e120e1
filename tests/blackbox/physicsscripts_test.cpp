#include "blackbox/blackboxrun.h"
#include "blackbox/bodyscene.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace Vessin {
namespace {

using std::chrono::seconds;

const char* const kProbePath = "resource/scripts/probe.lua";

// Every body runs this probe; its name picks what it reports. The static trigger "Sensor" in
// slot 1 overlaps every body, so each body's Stay with it comes once per physics update, before
// that update integrates.
const char* const kProbe = R"(
local name
local updates, steps = 0, 0
local function Report(text) Console.WriteLine("#" .. name .. " " .. text) end
local function Body() return gameObject:GetComponentRigidbody() end
local function Pos() return gameObject:GetComponentTransform().position end
local function F(v) return string.format("%.6f", v) end

function Awake() name = gameObject.name end

function Start()
    if name == "Pushed" then
        Physics.forceManager:AddForce(Force.new(gameObject:GetID(), Vector2D.new(60, 0)))
    elseif name == "Frozen" then
        Body().mMassData.inv_mass = 0
    end
end

function onCollisionStay2D(owner, dt, m)
    if m:GetOtherObjectID(owner:GetID()) ~= 1 then
        if name == "Held" then m.penetration = 0 end
        return
    end
    steps = steps + 1
    if (name == "Damped" or name == "Undamped") and steps <= 3 then
        Report(steps .. " " .. F(Body().velocity.y) .. " " .. F(Pos().y))
    elseif name == "Pushed" and steps == 2 then
        Report(steps .. " " .. F(Body().velocity.x))
    elseif name == "Pushed" and steps == 70 then
        pushedAt70 = Body().velocity.x
    elseif name == "Pushed" and steps == 80 then
        Report("ended " .. tostring(Body().velocity.x == pushedAt70 and pushedAt70 >= 60))
    elseif (name == "Held" or name == "Pushed apart") and steps == 30 then
        Report("moved " .. tostring(math.abs(Pos().x + 0.4) > 0.001))
    elseif name == "Kinematic" and steps == 2 then
        Report(steps .. " " .. F(Body().velocity.x))
    elseif name == "Frozen" and steps == 30 then
        Report("moved " .. tostring(math.abs(Pos().x - 6) > 0.001))
    end
end

function onCollisionExit2D(owner, dt, m)
    if name == "Left" or name == "Right" then
        Report("exit " .. string.format("%.3f", Body().velocity.x))
    end
end

function Update(dt)
    if name ~= "Left" then return end
    updates = updates + 1
    if updates == 60 then
        stopped = Pos().x
        Physics:EnablePhysics()
    elseif updates == 90 then
        Report("stopped " .. tostring(Pos().x == stopped))
        Physics:DisablePhysics()
    elseif updates == 120 then
        Report("resumed " .. tostring(Pos().x ~= stopped))
        Engine.ExitGame()
    end
end
)";

TEST(PhysicsScriptsTest, BodiesFallCollideAndArePushedAsScriptsSee)
{
    BlackBoxRun run;
    run.WriteFile(kProbePath, kProbe);
    WriteBodyScene(run, {
                            {"Sensor", kProbePath, 0, 0, 0, 100, 0, 0, 1, false, false},
                            {"Damped", kProbePath, -6, 3, 0, 0.5f, 2, 1, 2, true, true},
                            {"Undamped", kProbePath, -4, 3, 0, 0.5f, 2, 1, 2, true, false},
                            {"Pushed", kProbePath, -6, -6, 0, 0.5f, 2, 1, 2, false, false},
                            {"Held", kProbePath, -0.4f, 3, 0, 1, 2, 1, 2, false, false},
                            {"Held partner", kProbePath, 0.4f, 3, 0, 1, 2, 1, 2, false, false},
                            {"Pushed apart", kProbePath, -0.4f, -3, 0, 1, 2, 1, 2, false, false},
                            {"Apart partner", kProbePath, 0.4f, -3, 0, 1, 2, 1, 2, false, false},
                            {"Left", kProbePath, 2, 0, 2, 1, 2, 1, 2, false, false},
                            {"Right", kProbePath, 4, 0, -2, 1, 2, 1, 2, false, false},
                            {"Kinematic", kProbePath, 4, -9, 0, 0.5f, 1, 1, 2, false, false, 60},
                            {"Frozen", kProbePath, 6, 6, 1, 0.5f, 1, 1, 2, false, false},
                        });
    run.Start();
    ASSERT_EQ(run.Wait(seconds(120)), 0) << run.Output();
    const std::string out = run.Output();
    const std::vector<std::string> lines = {
        // From rest: the first update changes the velocity only; damping scales it by 0.99.
        "#Damped 1 0.000000 3.000000",
        "#Damped 2 -0.033000 3.000000",
        "#Damped 3 -0.065670 2.999450",
        "#Undamped 1 0.000000 3.000000",
        "#Undamped 2 -0.033333 3.000000",
        "#Undamped 3 -0.066667 2.999444",
        // Force (60, 0) on inverse mass 1: 1 per update until its second is up.
        "#Pushed 2 1.000000",
        "#Pushed ended true",
        // A kinematic body takes its stored force and mass as a dynamic one does: the scene's
        // force (60, 0) acts in the first update; an inverse mass a script set to 0 holds it.
        "#Kinematic 2 1.000000",
        "#Frozen moved false",
        // A hook that zeroes the penetration keeps correction from separating the pair.
        "#Held moved false",
        "#Pushed apart moved true",
        // Equal masses, restitution 1: the velocities are exchanged.
        "#Left exit -2.000",
        "#Right exit 2.000",
        "#Left stopped true",
        "#Left resumed true",
    };
    for (const std::string& line : lines)
        EXPECT_NE(out.find(line + "\n"), std::string::npos) << line << "\n" << out;
    EXPECT_EQ(out.find("SCRIPT:"), std::string::npos) << out;
}

} // namespace
} // namespace Vessin
