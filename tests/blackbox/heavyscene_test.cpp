// Scenes whose every step takes far longer than its 1/60 s: the program keeps advancing them, and
// a quit (a signal, or a script's Engine.ExitGame) ends the run after the step in progress.
#include "blackbox/blackboxrun.h"
#include "blackbox/bodyscene.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Vessin {
namespace {

const char* const kProbePath = "resource/scripts/probe.lua";

// The probe, a moving trigger inside a wide static one away from the heavy bodies: its Stay hook
// comes at least once per physics step, and the probe's position tells the steps apart, so it
// writes each step down once. Once the heavy bodies exist it writes "#heavy" (after the ids of the
// prefab's copy and of a second copy, when it makes them); a run that ends itself does so in the
// third heavy step.
std::string Probe(bool spawnsPrefab, bool exits)
{
    return std::string(R"(
local physics, lastX, heavySteps = 0, nil, nil
function Start()
    if not )") +
           (spawnsPrefab ? "true" : "false") +
           R"( then
        heavySteps = 0
        Console.WriteLine("#heavy")
    end
end
function onTriggerStay2D(owner, dt, m)
    local x = gameObject:GetComponentTransform().position.x
    if x == lastX then return end
    lastX = x
    physics = physics + 1
    Console.WriteLine("#physics " .. physics)
    if heavySteps then
        heavySteps = heavySteps + 1
        if )" +
           (exits ? "true" : "false") + R"( and heavySteps == 3 then
            Console.WriteLine("#exit")
            Engine.ExitGame()
        end
    end
end
function Update(dt)
    if not heavySteps then
        local pile = Factory:Instantiate("pile")
        local second = Factory:Instantiate("pile")
        heavySteps = 0
        Console.WriteLine("#copies " .. pile .. " " .. second)
        Console.WriteLine("#heavy")
    end
    Console.WriteLine("#step")
end
)";
}

// Dynamic solid boxes of size 1 at rest, `spacing` apart in rows of 40 from the origin.
std::vector<BodySpec> Pile(int count, float spacing)
{
    std::vector<BodySpec> bodies;
    for (int i = 0; i < count; ++i)
        bodies.push_back({"Body", "", (i % 40) * spacing, (i / 40) * spacing, 0, 1, 2, 0, 2});
    return bodies;
}

// The probe, moving right at 1 unit a second, and the static trigger it stays inside; then the
// bodies.
std::vector<BodySpec> WithProbe(std::vector<BodySpec> bodies)
{
    bodies.insert(bodies.begin(), {{"Probe", kProbePath, -100, 0, 1, 1, 2, 0, 1},
                                   {"Partner", "", -100, 0, 0, 50, 0, 0, 1}});
    return bodies;
}

// A prefab: one object whose children are the bodies.
std::string PilePrefab(const std::vector<BodySpec>& bodies)
{
    std::string children;
    for (const BodySpec& body : bodies)
        children += (children.empty() ? "" : ", ") + BodyObject(body);
    return R"({"Name": "pile", "Tag": "", "Prefab": "pile", "Components": {"Transform":
        {"Enabled": true, "Position": {"x": 0, "y": 0, "z": 0}, "Rotation": {"x": 0, "y": 0,
        "z": 0}, "Scale": {"x": 1, "y": 1, "z": 1}}}, "Children": [)" +
           children + "]}";
}

std::size_t CountOf(const std::string& text, const std::string& line, std::size_t from = 0)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(line, from); at != std::string::npos;
         at = text.find(line, at + line.size()))
        ++count;
    return count;
}

struct HeavyCase {
    const char* name;
    bool prefab; // the bodies come from a prefab that a script instantiates
    int signal; // 0: the probe ends the run itself
};

void PrintTo(const HeavyCase& heavy, std::ostream* out)
{
    *out << heavy.name;
}

class HeavySceneTest : public ::testing::TestWithParam<HeavyCase> {};

// The heavy scene advances step after step; the quit ends the run after the step in progress,
// with the shutdown lines, exit code 0 and no sanitizer report.
TEST_P(HeavySceneTest, AdvancesAndQuitsAfterTheStepInProgress)
{
    const HeavyCase& heavy = GetParam();
    BlackBoxRun run;
    run.WriteFile(kProbePath, Probe(heavy.prefab, heavy.signal == 0));
    if (heavy.prefab) {
        // Bodies apart from each other: beside the camera, the probe and its partner, the pile
        // fills the live scene's transforms exactly, and a second copy finds no room.
        run.WriteFile("resource/prefabs/pile.prefab", PilePrefab(Pile(4092, 2)));
        WriteBodyScene(run, WithProbe({}));
    } else {
        // Every body overlaps every other.
        WriteBodyScene(run, WithProbe(Pile(400, 0.01f)));
    }
    run.Start();

    // Two heavy steps done: the scene advances.
    const auto advanced = [](const std::string& out) {
        const std::size_t heavyAt = out.find("#heavy");
        return heavyAt != std::string::npos && CountOf(out, "#physics ", heavyAt) >= 2;
    };
    ASSERT_TRUE(run.WaitForOutput(advanced)) << run.Output();

    std::size_t physicsBeforeQuit = 0;
    if (heavy.signal) {
        run.Signal(heavy.signal);
        // Read after the signal: what comes later is at most the step it arrived in.
        physicsBeforeQuit = CountOf(run.Output(), "#physics ");
    }
    ASSERT_EQ(run.Wait(), 0) << run.Output();
    const std::string out = run.Output();
    if (heavy.signal) {
        EXPECT_LE(CountOf(out, "#physics "), physicsBeforeQuit + 1) << out;
    } else {
        const std::size_t exitAt = out.find("#exit");
        ASSERT_NE(exitAt, std::string::npos) << out;
        EXPECT_EQ(out.find("#physics ", exitAt), std::string::npos) << out;
        EXPECT_EQ(out.find("#step", exitAt), std::string::npos) << out;
    }
    const std::size_t exiting = out.find("Exiting Game Engine");
    ASSERT_NE(exiting, std::string::npos) << out;
    EXPECT_NE(out.find("[Scene Manager] Shutdown", exiting), std::string::npos) << out;
    for (const char* report : {"Sanitizer", ": runtime error:", "SCRIPT:"})
        EXPECT_EQ(out.find(report), std::string::npos) << report << "\n" << out;
    if (heavy.prefab) {
        // The pool was filled by the whole first copy; nothing of the second was made, and the
        // one line names the pool.
        EXPECT_NE(out.find("#copies 3 -1\n"), std::string::npos) << out;
        EXPECT_NE(out.find("[Factory][ERROR] Instantiate(\"pile\"): a scene holds at most 4096 "
                           "\"Transform\" components; nothing was made.\n"),
                  std::string::npos)
            << out;
        std::ifstream file(run.GameDir() / "temp/engine.log");
        std::stringstream log;
        log << file.rdbuf();
        EXPECT_EQ(log.str().find("Pointer Invalidation. Reserve larger size!"), std::string::npos)
            << "no pool is asked for a slot it does not have";
    }
}

const HeavyCase kCases[] = {
    {"OverlappingBodiesAndSigterm", false, SIGTERM},
    {"OverlappingBodiesAndExitGame", false, 0},
    {"PrefabFillingThePoolAndSigint", true, SIGINT},
    {"PrefabFillingThePoolAndSigterm", true, SIGTERM},
};

INSTANTIATE_TEST_SUITE_P(Heavy, HeavySceneTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HeavyCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace Vessin
