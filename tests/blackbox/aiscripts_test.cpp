/*
 * Black-box tests of the AI state machine and of waypoints as Lua scripts reach them. Each test
 * writes fixture scripts and a start scene into a BlackBoxRun's game copy, then runs the program
 * through RunScripts. It compares the printed lines, picked out by prefix with LinesStartingWith.
 * Scenes are built from SceneObject entries, with AI states attached through WithComponents and
 * AIState. The shared kAIHost script ends the game from LateUpdate on its third step, which bounds
 * how many per-step lines a run prints; the spawner script ends its run on its seventh step.
 */
#include "blackbox/blackboxrun.h"
#include "blackbox/scriptscene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The AI state machine and the waypoints as scripts see them.

namespace Vessin {
namespace {

// The host script of the AI tests: logs its hooks and ends the game on its third step.
const char* const kAIHost = R"(
Label = "host"
local steps = 0
function Awake() Console.WriteLine("H Awake") end
function Start() Console.WriteLine("H Start") end
function Update()
    steps = steps + 1
    Console.WriteLine("H Update " .. steps)
end
function LateUpdate()
    Console.WriteLine("H LateUpdate " .. steps)
    if steps == 3 then Engine.ExitGame() end
end
)";

TEST(AIScriptsTest, StartPassAddsEveryStateInOrderThenTheMachineUpdatesEachStep)
{
    // The engine's AI script is overwritten with a fixture that only logs its two entry points and
    // raises an error on its second update. The test thus sees what the engine passes in and how
    // it treats an update that fails.
    BlackBoxRun run;
    run.WriteFile("resource/scripts/__ENGINE/ai_state.lua", R"(
Console.WriteLine("AI top " .. tostring(gameObject ~= nil))
local updates = 0
function AI_STATE_Add(object, name, path)
    Console.WriteLine("AI Add " .. type(object) .. " " .. name .. " " .. path)
end
function AI_STATE_Update(object, dt)
    updates = updates + 1
    Console.WriteLine("AI Update " .. updates .. " " .. type(object) .. " " .. tostring(dt))
    if updates == 2 then error("update failed") end
end
)");
    run.WriteFile("resource/scripts/host.lua", kAIHost);
    // Three states, with the name Walk twice: the expected lines show each entry added in the
    // listed order, the repeated name included.
    const std::string states = AIState({{"Walk", "w.lua"}, {"Run", "r.lua"}, {"Walk", "w2.lua"}});
    // B's script file does not exist and N has no scripts. The expected lines hold Add and Update
    // lines of one machine only, the one that follows A's host hooks.
    run.WriteFile("resource/scene/logo.scene",
                  Scene({WithComponents(SceneObject("A", {"resource/scripts/host.lua"}), states),
                         WithComponents(SceneObject("B", {"resource/scripts/missing.lua"}), states),
                         WithComponents(SceneObject("N", {}), states)}));
    const std::string out = RunScripts(run);
    std::vector<std::string> lines = LinesStartingWith(out, {"H ", "AI "});
    // Keeps the first 14 lines, which end at the third AI update. The min keeps resize from
    // padding a short output with empty strings, so a missing line fails the comparison.
    lines.resize(std::min<std::size_t>(lines.size(), 14));
    // The AI script's top level runs once, after the host's Awake and Start and with gameObject
    // set. The step delta is 1/60 held as a float, shown at double precision as 0.016666667535901.
    // Update 3 following Update 2 shows that the error raised on the second update does not stop
    // the machine.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "H Awake",
                         "H Start",
                         "AI top true",
                         "AI Add userdata Walk w.lua",
                         "AI Add userdata Run r.lua",
                         "AI Add userdata Walk w2.lua",
                         "H Update 1",
                         "AI Update 1 userdata 0.016666667535901",
                         "H LateUpdate 1",
                         "H Update 2",
                         "AI Update 2 userdata 0.016666667535901",
                         "H LateUpdate 2",
                         "H Update 3",
                         "AI Update 3 userdata 0.016666667535901",
                     }))
        << out;
    const std::string report = "SCRIPT: Something went horribly wrong running the code: runtime "
                               "error\n\tresource/scripts/__ENGINE/ai_state.lua:10: update failed";
    EXPECT_NE(out.find(report), std::string::npos) << out;
}

TEST(AIScriptsTest, WithoutTheEngineAIScriptEachAIObjectReportsItOnceAndScriptsRun)
{
    BlackBoxRun run;
    // With the shipped engine script deleted, the test expects exactly two SCRIPT: lines, one
    // loading failure per AI object, and no other SCRIPT: line.
    std::filesystem::remove(run.GameDir() / "resource/scripts/__ENGINE/ai_state.lua");
    run.WriteFile("resource/scripts/host.lua", kAIHost);
    // B carries a script of its own with an empty Update, so both objects whose machines fail are
    // script-run ones.
    run.WriteFile("resource/scripts/quiet.lua", "function Update() end\n");
    const std::string states = AIState({{"Walk", "w.lua"}});
    run.WriteFile(
        "resource/scene/logo.scene",
        Scene({WithComponents(SceneObject("A", {"resource/scripts/host.lua"}), states),
               WithComponents(SceneObject("B", {"resource/scripts/quiet.lua"}), states)}));
    const std::string out = RunScripts(run);
    EXPECT_EQ(LinesStartingWith(out, {"SCRIPT: "}),
              (std::vector<std::string>(2, "SCRIPT: LOADING FAILED!")))
        << out;
    EXPECT_NE(out.find("SCRIPT: LOADING FAILED!\n\tsol::error::what() is cannot open "
                       "resource/scripts/__ENGINE/ai_state.lua"),
              std::string::npos)
        << out;
    // The game still reaches the host's third step, where it exits.
    EXPECT_NE(out.find("H LateUpdate 3"), std::string::npos) << out;
}

TEST(AIScriptsTest, TheEngineMachineRunsEachStateInItsOwnEnvironment)
{
    // This test uses the shipped ai_state.lua.
    BlackBoxRun run;
    run.WriteFile("resource/scripts/host.lua", kAIHost);
    // S1's top level sees the object and reads Label, a global set by the host script. Mine is
    // S1's own global, which S2 later reads back as nil. On its second update S1 switches to S2:
    // Exit on S1 gets the next name before S2's Enter gets the previous one.
    run.WriteFile("resource/scripts/s1.lua", R"(
Console.WriteLine("S1 added " .. tostring(gameObject ~= nil) .. " " .. Label)
Mine = "s1"
local n = 0
function Enter(g, previous) Console.WriteLine("S1 Enter " .. tostring(previous)) end
function Update(g, dt)
    n = n + 1
    Console.WriteLine("S1 Update " .. n .. " " .. AI_STATE_Current())
    if n == 2 then AI_STATE_Change(g, "S2") end
end
function Exit(g, nextName) Console.WriteLine("S1 Exit " .. nextName) end
)");
    // pcall catches the error raised for a state that was never added, and select(2, ...) takes
    // its message. The machine stays in S2, whose Update then reports S2 as current.
    run.WriteFile("resource/scripts/s2.lua", R"(
function Enter(g, previous)
    Console.WriteLine("S2 Enter " .. previous .. " " .. tostring(Mine))
    Console.WriteLine("S2 change " .. select(2, pcall(AI_STATE_Change, g, "Nowhere")))
end
function Update(g, dt) Console.WriteLine("S2 Update " .. AI_STATE_Current()) end
)");
    // Gone names a file that does not exist. The expected output reports it as a runtime error
    // while S1 and S2 are still added and run, S1 entered first as the first listed.
    run.WriteFile("resource/scene/logo.scene",
                  Scene({WithComponents(SceneObject("A", {"resource/scripts/host.lua"}),
                                        AIState({{"S1", "resource/scripts/s1.lua"},
                                                 {"Gone", "resource/scripts/gone.lua"},
                                                 {"S2", "resource/scripts/s2.lua"}}))}));
    const std::string out = RunScripts(run);
    std::vector<std::string> lines = LinesStartingWith(out, {"S1 ", "S2 "});
    // Only the first eight S1/S2 lines are compared, since S2 prints an Update line on every later
    // step.
    lines.resize(std::min<std::size_t>(lines.size(), 8));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "S1 added true host",
                         "S1 Enter nil",
                         "S1 Update 1 S1",
                         "S1 Update 2 S1",
                         "S1 Exit S2",
                         "S2 Enter S1 nil",
                         "S2 change AI state \"Nowhere\" was "
                         "never added",
                         "S2 Update S2",
                     }))
        << out;
    EXPECT_NE(out.find("SCRIPT: Something went horribly wrong running the code: runtime error\n"
                       "\tAI state \"Gone\" cannot be loaded: cannot open "
                       "resource/scripts/gone.lua"),
              std::string::npos)
        << out;
}

// Spawns two Enemy copies and a Squad (an enemy with children) in its second step, and moves
// Enemy A and the Squad to their second state in its fifth, through their own scripts'
// environments; ends the game two steps later.
const char* const kSpawner = R"(
local steps = 0
local changed = {}
local function Spawn(id, name)
    local object = Factory:GetGameObject(id)
    object.name = name
    return object
end
function Update()
    steps = steps + 1
    if steps == 2 then
        changed[1] = Spawn(Factory:Instantiate("Enemy"), "Enemy A")
        Spawn(Factory:Instantiate("Enemy.prefab"), "Enemy B")
        changed[2] = Spawn(Factory:Instantiate("Squad", Vector3.new(3, 0, 0), Quaternion.new()),
                           "Squad")
    elseif steps == 5 then
        for _, enemy in ipairs(changed) do
            local change = enemy:GetComponentScript():GetEnvironment().AI_STATE_Change
            Console.WriteLine("C " .. enemy.name .. " " .. tostring(pcall(change, enemy, "Chase")))
        end
    elseif steps == 7 then
        Engine.ExitGame()
    end
end
)";

TEST(AIScriptsTest, AnInstantiatedPrefabRunsItsStateMachineFromTheNextStep)
{
    BlackBoxRun run;
    // enemy.lua sets the global Speed that Chase's Enter prints, so the expected line shows a
    // state reading its object's script globals.
    run.WriteFile("resource/scripts/enemy.lua", "Speed = 2\n");
    run.WriteFile("resource/scripts/idle.lua", R"(
function Enter(g, previous)
    Console.WriteLine("E " .. g.name .. " enters Idle " .. tostring(previous))
end
function Exit(g, nextName)
    Console.WriteLine("E " .. g.name .. " leaves Idle for " .. nextName)
end
)");
    // first limits Update to one line, printed on the step after the change to Chase.
    run.WriteFile("resource/scripts/chase.lua", R"(
local first = true
function Enter(g, previous)
    local child = g:GetChild(0)
    Console.WriteLine("E " .. g.name .. " enters Chase " .. previous .. " at speed " .. Speed ..
                      (child and " with " .. child.name or ""))
end
function Update(g)
    if first then Console.WriteLine("E " .. g.name .. " chases") end
    first = false
end
)");
    run.WriteFile("resource/scripts/spawner.lua", kSpawner);
    const std::string states =
        AIState({{"Idle", "resource/scripts/idle.lua"}, {"Chase", "resource/scripts/chase.lua"}});
    const std::string enemy =
        WithComponents(SceneObject("Enemy", {"resource/scripts/enemy.lua"}), states);
    run.WriteFile("resource/prefabs/Enemy.prefab", enemy);
    // Squad is the same enemy object with two children added.
    std::string squad =
        WithComponents(SceneObject("Squad", {"resource/scripts/enemy.lua"}), states);
    // rfind('}') finds the closing brace of the object's JSON, so the Children array goes in as
    // its last member. Gun comes first and is the child GetChild(0) returns in Chase's Enter.
    squad.insert(squad.rfind('}'), R"(, "Children": [)" + SceneObject("Gun", {}) + ", " +
                                       SceneObject("Shield", {}) + "]");
    run.WriteFile("resource/prefabs/Squad.prefab", squad);
    run.WriteFile("resource/scene/logo.scene",
                  Scene({SceneObject("Spawner", {"resource/scripts/spawner.lua"})}));
    const std::string out = RunScripts(run);
    // Enemy A and the Squad each print Idle's Enter when spawned. Then, inside the step-5 pcall,
    // they print Idle's Exit and Chase's Enter, then the true pcall result, then Chase's first
    // Update on a later step. Only the Squad adds " with Gun".
    for (const std::string& name : {"Enemy A", "Squad"}) {
        const std::string with = name == "Squad" ? " with Gun" : "";
        EXPECT_EQ(LinesStartingWith(out, {"E " + name + " ", "C " + name + " "}),
                  (std::vector<std::string>{
                      "E " + name + " enters Idle nil",
                      "E " + name + " leaves Idle for Chase",
                      "E " + name + " enters Chase Idle at speed 2" + with,
                      "C " + name + " true",
                      "E " + name + " chases",
                  }))
            << "A spawned object must get its AI state machine when Instantiate starts its "
               "scripts, as the start pass gives it to a placed one\n"
            << out;
    }
    // Enemy B was spawned by the name with the .prefab extension and never changed state, so it
    // prints only its Idle entry.
    EXPECT_EQ(LinesStartingWith(out, {"E Enemy B "}),
              (std::vector<std::string>{"E Enemy B enters Idle nil"}))
        << "Each copy must run a machine of its own\n"
        << out;
    // No SCRIPT: line at all: every spawn, lookup and state change succeeded.
    EXPECT_EQ(out.find("SCRIPT:"), std::string::npos) << out;
}

TEST(AIScriptsTest, WaypointsReportWhatTheyCreateAndCannotFind)
{
    BlackBoxRun run;
    // The first unnamed waypoint is Waypoint 3. Removing Waypoint 1 prints nothing, and the next
    // unnamed one is Waypoint 4, so the numbers keep counting up rather than reuse a freed name.
    run.WriteFile("resource/scripts/nav.lua", R"(
function Start()
    local nav = AINavigation.new()
    Console.WriteLine("W added " .. nav:AddWaypoint() .. ", " .. nav:AddWaypoint("Gate"))
    nav:RemoveWaypoint("Waypoint 1")
    Console.WriteLine("W added " .. nav:AddWaypoint())
    nav:RemoveWaypoint("Nowhere")
    Console.WriteLine("W read " .. type(nav:GetWaypoint("Tower")))
    nav:GetWaypoint("Tower")
    Console.WriteLine("W done")
    Engine.ExitGame()
end
)");
    run.WriteFile("resource/scene/logo.scene",
                  Scene({SceneObject("W", {"resource/scripts/nav.lua"})}));
    const std::string out = RunScripts(run);
    // Both Tower messages come before "W read userdata" because the call inside the concatenation
    // runs before WriteLine. The first GetWaypoint creates Tower, so the second lookup prints
    // nothing.
    EXPECT_EQ(LinesStartingWith(out, {"W ", "Cannot find", "Automatically"}),
              (std::vector<std::string>{
                  "W added Waypoint 3, Gate",
                  "W added Waypoint 4",
                  "Cannot find waypoint: \"Nowhere\"",
                  "Cannot find waypoint: \"Tower\"",
                  "Automatically creating new waypoint...",
                  "W read userdata",
                  "W done",
              }))
        << out;
}

} // namespace
} // namespace Vessin
