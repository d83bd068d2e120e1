#include "blackbox/blackboxrun.h"
#include "blackbox/bodyscene.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace Vessin {
namespace {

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
// the kept one. The right-hand body ends the run once both have read it and the trigger has
// reported, never after a count of its own updates: a pass of many steps runs all its physics
// before the scripts' first update, so the pair may part before any script has updated at all.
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
        _G.keptRead = (_G.keptRead or 0) + 1
    end
    -- The count only ends a run whose pair never parts, which fails on the missing lines.
    if label == "Right" and ((_G.keptRead == 2 and _G.triggerReported) or updates == 600) then
        Engine.ExitGame()
    end
end
)";

const char* const kTrigger = R"(
local enters, stays, updates = 0, 0, 0
function onTriggerEnter2D(owner, dt, m) enters = enters + 1 end
function onTriggerStay2D(owner, dt, m) stays = stays + 1 end
function onCollisionStay2D(owner, dt, m) Console.WriteLine("#Trigger wrong hook") end
function Update(dt)
    updates = updates + 1
    if updates == 10 then
        Console.WriteLine("#Trigger " .. enters .. " enter, " .. stays .. " stays")
        _G.triggerReported = true
    end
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
    WriteBodyScene(run,
                   {
                       {"Left", "resource/scripts/left.lua", -1.0f, 0.0f, 2.0f, 1.0f, 2, 1, 2},
                       {"Right", "resource/scripts/right.lua", 1.0f, 0.0f, -2.0f, 1.0f, 2, 1, 2},
                       {"Sensor", "resource/scripts/trigger.lua", 0.0f, -5.0f, 0.0f, 4.0f, 0, 0, 1},
                       {"Observed", "", 0.0f, -5.0f, 0.0f, 1.0f, 2, 1, 2},
                   });
    run.Start();
    ASSERT_EQ(run.Wait(), 0) << run.Output();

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
    // every physics update, each of which comes before the script update of its step.
    const std::size_t trigger = run.Output().find("#Trigger 1 enter, ");
    ASSERT_NE(trigger, std::string::npos) << run.Output();
    EXPECT_GE(std::stoi(run.Output().substr(trigger + 18)), 10) << run.Output();
    EXPECT_EQ(run.Output().find("#Trigger wrong hook"), std::string::npos) << run.Output();
    EXPECT_EQ(run.Output().find("SCRIPT:"), std::string::npos) << run.Output();
}

} // namespace
} // namespace Vessin
