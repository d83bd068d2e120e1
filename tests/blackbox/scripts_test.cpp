/*
 * Black-box tests of the Lua scripting layer: each builds a start scene from JSON strings, writes
 * scripts into the game folder, runs the game until a script calls Engine.ExitGame, and compares
 * the prefixed lines the scripts print. SceneObject, Scene, WithComponents and AIState compose the
 * scene text; RunScripts starts the game and waits; LinesStartingWith picks out one test's lines
 * in order, so engine output in between does not matter. The tests cover hook order and pausing,
 * error reports and the sandboxed API, balancing of ImGui calls, the engine AI state machine and
 * waypoint reports.
 */
#include "blackbox/blackboxrun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Vessin {
namespace {

using std::chrono::seconds;

// A scene object with a transform and the given scripts.
std::string SceneObject(const std::string& name, const std::vector<std::string>& scripts)
{
    // Each script becomes one Behaviors entry named after the object, joined by ', '; for name "A"
    // and script "x.lua" the entry is {"Name": "A", "Script": "x.lua"}, and no scripts give an
    // empty array. Name and paths go into the JSON unescaped, so a backslash must arrive already
    // doubled, as object L's path does.
    std::string behaviors;
    for (const std::string& script : scripts) {
        behaviors += std::string(behaviors.empty() ? "" : ", ") + R"({"Name": ")" + name +
                     R"(", "Script": ")" + script + R"("})";
    }
    // Every object gets a Transform at the origin with unit scale and no rotation; WithComponents
    // depends on the text '"Components": {' written here.
    return R"({"Name": ")" + name + R"(", "Tag": "", "Prefab": "",
        "Components": {"Transform": {"Enabled": true, "Position": {"x": 0, "y": 0, "z": 0},
            "Rotation": {"x": 0, "y": 0, "z": 0}, "Scale": {"x": 1, "y": 1, "z": 1}}},
        "Behaviors": {"Script": [)" +
           behaviors + "]}}";
}

std::string Scene(const std::vector<std::string>& objects)
{
    std::string text = R"({"Scene": [)";
    // Commas go only between objects, so an empty list gives {"Scene": []}.
    for (std::size_t i = 0; i < objects.size(); ++i)
        text += (i ? ", " : "") + objects[i];
    return text + "]}";
}

// A scene object as SceneObject makes it, with more components beside its transform.
std::string WithComponents(std::string object, const std::string& components)
{
    const std::string at = R"("Components": {)";
    // The components and a ', ' go right after the first '"Components": {', ahead of Transform;
    // the object must contain that text, as every SceneObject result does, and components must be
    // non-empty member text.
    return object.insert(object.find(at) + at.size(), components + ", ");
}

// An "AI_State" component with the (state name, script path) pairs in order.
std::string AIState(const std::vector<std::pair<std::string, std::string>>& states)
{
    std::string pairs;
    // Pairs keep the given order and any duplicates, written as first/second objects in state_map;
    // the first AI test lists Walk twice and expects both Adds.
    for (const auto& [name, path] : states) {
        pairs += std::string(pairs.empty() ? "" : ", ") + R"({"first": ")" + name +
                 R"(", "second": ")" + path + R"("})";
    }
    return R"("AI_State": {"Enabled": true, "state_map": [)" + pairs + "]}";
}

// Runs the game on the fixture start scene until a script ends it.
std::string RunScripts(BlackBoxRun& run)
{
    run.Start();
    // The wait allows 120 seconds; a non-zero or missing exit code fails the test, but the output
    // is still returned for the caller's own checks.
    EXPECT_EQ(run.Wait(seconds(120)), 0) << run.Output();
    return run.Output();
}

// The output lines that begin with one of the prefixes, in order.
std::vector<std::string> LinesStartingWith(const std::string& output,
                                           const std::vector<std::string>& prefixes)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        for (const std::string& prefix : prefixes) {
            // rfind at position 0 matches only at the start of the line, and the break takes a
            // line once even when several prefixes match; getline drops the newline, so expected
            // lines carry none.
            if (line.rfind(prefix, 0) == 0) {
                lines.push_back(line);
                break;
            }
        }
    }
    return lines;
}

TEST(ScriptsTest, HooksRunInTheirOrderAndPauseLeavesOnlyPausedUpdate)
{
    BlackBoxRun run;
    // The top-level chunk runs before Awake with no gameObject, hence 'A top nil'. Pausing in step
    // 2's LateUpdate does not stop B's LateUpdate of that step; from then on only PausedUpdate is
    // expected, and it ends the game on its third call.
    run.WriteFile("resource/scripts/a.lua", R"(
Console.WriteLine("A top " .. tostring(gameObject))
local steps, paused, pausedUpdates = 0, false, 0
function Awake() Console.WriteLine("A Awake " .. tostring(gameObject ~= nil)) end
function Start() Console.WriteLine("A Start") end
function Update(dt)
    steps = steps + 1
    Console.WriteLine("A Update " .. steps .. " " .. tostring(dt))
end
function LateUpdate(dt)
    Console.WriteLine("A LateUpdate " .. steps)
    if steps == 2 then
        SceneManager:PauseScene()
        paused = true
        Console.WriteLine("A paused")
    end
end
function PausedUpdate(dt)
    if not paused then return end
    pausedUpdates = pausedUpdates + 1
    Console.WriteLine("A PausedUpdate " .. pausedUpdates)
    if pausedUpdates == 3 then Engine.ExitGame() end
end
)");
    run.WriteFile("resource/scripts/b.lua", R"(
function Awake() Console.WriteLine("B Awake") end
function Start() Console.WriteLine("B Start") end
function Update(dt) Console.WriteLine("B Update") end
function LateUpdate(dt) Console.WriteLine("B LateUpdate") end
)");
    // A comes before B in the scene, and that order is the one the expected hook lines follow.
    run.WriteFile("resource/scene/logo.scene",
                  Scene({SceneObject("A", {"resource/scripts/a.lua"}),
                         SceneObject("B", {"resource/scripts/b.lua"})}));
    const std::string out = RunScripts(run);
    // All Awakes come before all Starts, and in each step every Update before every LateUpdate,
    // objects in scene order. dt prints as 0.016666667535901, which is 1/60 rounded to single
    // precision and then printed as a double.
    EXPECT_EQ(LinesStartingWith(out, {"A ", "B "}), (std::vector<std::string>{
                                                        "A top nil",
                                                        "A Awake true",
                                                        "B Awake",
                                                        "A Start",
                                                        "B Start",
                                                        "A Update 1 0.016666667535901",
                                                        "B Update",
                                                        "A LateUpdate 1",
                                                        "B LateUpdate",
                                                        "A Update 2 0.016666667535901",
                                                        "B Update",
                                                        "A LateUpdate 2",
                                                        "A paused",
                                                        "B LateUpdate",
                                                        "A PausedUpdate 1",
                                                        "A PausedUpdate 2",
                                                        "A PausedUpdate 3",
                                                    }))
        << out;
}

TEST(ScriptsTest, FailuresAreReportedAndTheApiBehaves)
{
    BlackBoxRun run;
    // An error in Awake is expected to stop this script's later hooks, so 'C failed script ran'
    // must never appear, while neighbour.lua on the same object still runs.
    run.WriteFile("resource/scripts/awake_error.lua", R"(function Awake() error("awake failed") end
function Update() Console.WriteLine("C failed script ran") end
)");
    // checks.lua sets a global shared and its own Window, yet this script is expected to see
    // shared as nil and Window still as userdata, so each script's globals stay in its own
    // environment.
    run.WriteFile("resource/scripts/neighbour.lua", R"(
local reported = false
function Update()
    if reported then return end
    reported = true
    Console.WriteLine("C neighbour runs, sees shared=" .. tostring(shared) ..
                      " Window=" .. type(Window))
end
)");
    // error({}) raises a table, not a string; the expected report is the default handler's
    // message.
    run.WriteFile("resource/scripts/nonstring.lua", "function Start() error({}) end\n");
    // The chunk fails at top level, so Awake is never defined: the report names a failed
    // environment execution and 'E Awake ran' must be absent.
    run.WriteFile("resource/scripts/toplevel.lua", R"(error("top failed")
function Awake() Console.WriteLine("E Awake ran") end
)");
    // An Update that is a number must be skipped without an 'attempt to call' error, while Start
    // still runs.
    run.WriteFile("resource/scripts/notfunction.lua", R"(Update = 5
function Start() Console.WriteLine("K Start") end
)");
    // Object L names this file with backslashes: the four in the C++ literal become two in the
    // JSON text and one per separator after parsing, and the file must still load.
    run.WriteFile("resource/scripts/backslash.lua", R"(Console.WriteLine("L loaded"))");
    run.WriteFile("resource/scripts/checks.lua", R"(
shared = "g"
Window = "mine"
local function check(label, value) Console.WriteLine("G " .. label .. " " .. tostring(value)) end
local function failure(f)
    local ok, message = pcall(f)
    return tostring(ok) .. " " .. tostring(message)
end
function Start()
    check("Pi", Math.Pi == 3.141592653589793)
    check("Rad2Deg", Math.Rad2Deg == 57.29577951308232)
    check("Deg2Rad", Math.Deg2Rad == 0.017453292519943295)
    check("Lerp", Math.Lerp(0, 10, 2) .. " " .. Math.Lerp(0, 10, -1) .. " " .. Math.Lerp(0, 10, 0.25))
    check("Clamp", Math.Clamp(5, 0, 3) .. " " .. Math.Clamp(-1, 0, 3) .. " " .. Math.Clamp(2, 0, 3))
    check("Clamp01", Math.Clamp01(-0.5) .. " " .. Math.Clamp01(1.5))
    check("write Pi", failure(function() Math.Pi = 3 end))
    check("write new", failure(function() Math.Tau = 6 end))
    check("WriteLine 42", failure(function() Console.WriteLine(42) end))
    check("WriteLine colon", failure(function() Console:WriteLine("hi") end))
    check("own Window", Window)
    check("variable", this:GetScriptVariable("shared"))
    check("global variable", this:GetScriptVariable("Console") == Console)
    check("missing variable", this:GetScriptVariable("nothing"))
    check("environment", this:GetEnvironment().shared)
    local libraries = {}
    for _, name in ipairs({"os", "debug", "bit", "ffi", "jit", "coroutine", "string", "io",
                           "package", "math", "table"}) do
        libraries[#libraries + 1] = name .. "=" .. type(_G[name])
    end
    check("libraries", table.concat(libraries, " "))
    check("require jit", (pcall(require, "jit")))
    check("require jit.util", (pcall(require, "jit.util")))
    check("globals", type(Engine) .. " " .. type(Debug) .. " " .. type(SceneManager) .. " " ..
                     type(Time) .. " " .. type(TimeSystem) .. " " .. type(ELOG))
end
local steps = 0
function Update()
    steps = steps + 1
    if steps == 3 then Engine.ExitGame() end
end
)");
    // C carries two scripts so a failure in the first can be seen not to stop the second; F names
    // a file that does not exist, which must be reported with the object's name.
    run.WriteFile("resource/scene/logo.scene",
                  Scene({
                      SceneObject("C", {"resource/scripts/awake_error.lua",
                                        "resource/scripts/neighbour.lua"}),
                      SceneObject("D", {"resource/scripts/nonstring.lua"}),
                      SceneObject("E", {"resource/scripts/toplevel.lua"}),
                      SceneObject("F", {"resource/scripts/missing.lua"}),
                      SceneObject("G", {"resource/scripts/checks.lua"}),
                      SceneObject("K", {"resource/scripts/notfunction.lua"}),
                      SceneObject("L", {"resource\\\\scripts\\\\backslash.lua"}),
                  }));
    const std::string out = RunScripts(run);

    const std::vector<std::string> reports = {
        "SCRIPT: runtime error\n\tresource/scripts/awake_error.lua:1: awake failed\n",
        "SCRIPT: runtime error\n\tAn unknown error has triggered the default error handler\n",
        "[Lua Script] Loading Success, but environment execution failed!\n"
        "\tCall Status : runtime\n"
        "\tError Message : resource/scripts/toplevel.lua:1: top failed\n",
        "[Lua Script] Script Loading Failed! GameObject : F\n"
        "\tFile : resource/scripts/missing.lua\n"
        "\tError Message : cannot open resource/scripts/missing.lua",
        "[Script][ERROR] GetScriptVariable(nothing) Variable Name Not Found !!\n",
        "C neighbour runs, sees shared=nil Window=userdata\n",
        "K Start\n",
        "L loaded\n",
    };
    for (const std::string& report : reports)
        EXPECT_NE(out.find(report), std::string::npos) << report << "\n" << out;
    // 'attempt to call' would come from calling K's numeric Update.
    for (const char* absent : {"C failed script ran", "E Awake ran", "attempt to call"})
        EXPECT_EQ(out.find(absent), std::string::npos) << absent << "\n" << out;

    // '%' marks where the line number goes; at() replaces the first '%' with it, so at(readOnly,
    // "16") gives the message citing checks.lua:16.
    const std::string readOnly =
        "false resource/scripts/checks.lua:%: You are not allowed to modify read only values in "
        "table!! - Orlen";
    auto at = [](const std::string& text, const char* line) {
        return text.substr(0, text.find('%')) + line + text.substr(text.find('%') + 1);
    };
    // Lerp clamps t to 0..1 (t 2 gives 10, -1 gives 0, 0.25 gives 2.5) and Clamp(5, 0, 3) gives 3.
    // The list also fixes the sandbox: os, debug, bit, ffi and jit are nil and require cannot load
    // jit, while string, io, package, math, table and coroutine remain; Math rejects writes to
    // existing and new keys, and WriteLine rejects a number and a colon call.
    EXPECT_EQ(LinesStartingWith(out, {"G "}),
              (std::vector<std::string>{
                  "G Pi true",
                  "G Rad2Deg true",
                  "G Deg2Rad true",
                  "G Lerp 10 0 2.5",
                  "G Clamp 3 0 2",
                  "G Clamp01 0 1",
                  "G write Pi " + at(readOnly, "16"),
                  "G write new " + at(readOnly, "17"),
                  "G WriteLine 42 false resource/scripts/checks.lua:18: bad argument #1 to "
                  "'WriteLine' (string expected, got number)",
                  "G WriteLine colon false resource/scripts/checks.lua:19: calling 'WriteLine' on "
                  "bad self (string expected, got table)",
                  "G own Window mine",
                  "G variable g",
                  "G global variable true",
                  "G missing variable nil",
                  "G environment g",
                  "G libraries os=nil debug=nil bit=nil ffi=nil jit=nil coroutine=table "
                  "string=table io=table package=table math=table table=table",
                  "G require jit false",
                  "G require jit.util false",
                  "G globals userdata userdata userdata userdata table table",
              }))
        << out;
}

TEST(ScriptsTest, GuiCallsInTheRunningGameStayBalanced)
{
    BlackBoxRun run;
    // Leaves items open on purpose, ends what its own call did not open, and prints what failed.
    run.WriteFile("resource/scripts/gui.lua", R"(
local steps = 0
function Update(dt)
    steps = steps + 1
    local popped, message = pcall(ImGuiScope.ImGui_POPID)
    if steps == 1 then Console.WriteLine("U pop " .. tostring(popped) .. " " .. message) end
    ImGui_TEST_BEGIN("Left open")
    ImGuiScope.ImGui_PUSHID("left open")
    ImGuiWidgets.ImGui_SETNEXT_TREENODE_OPEN(true, IMGUI_COND.ImGuiCond_Always)
    local open = ImGuiWidgets.ImGui_TREE_NODE("left open")
    ImGui_TEXT("100%")
    if steps == 1 then Console.WriteLine("U tree " .. tostring(open)) end
end
function LateUpdate(dt)
    local ended, message = pcall(ImGui_TEST_END)
    if steps == 1 then Console.WriteLine("U late end " .. tostring(ended) .. " " .. message) end
    if steps == 3 then Engine.ExitGame() end
end
)");
    run.WriteFile("resource/scripts/failing.lua", R"(
function Update(dt)
    ImGui_TEST_BEGIN("Failing")
    ImGuiMainMenu.ImGui_BEGIN_MAINMENU_BAR()
    error("failed between begin and end")
end
)");
    run.WriteFile("resource/scene/logo.scene",
                  Scene({SceneObject("Gui", {"resource/scripts/gui.lua"}),
                         SceneObject("Failing", {"resource/scripts/failing.lua"})}));
    const std::string out = RunScripts(run);
    // ImGui_POPID with nothing pushed and ImGui_TEST_END in LateUpdate are expected to fail with
    // the messages shown, so the window Update left open is no longer open by LateUpdate; these
    // lines print on step 1 only, and the tree node forced open returns true.
    EXPECT_EQ(LinesStartingWith(out, {"U "}),
              (std::vector<std::string>{
                  "U pop false ImGui_POPID: no pushed id is open",
                  "U tree true",
                  "U late end false ImGui_TEST_END: no window is open",
              }))
        << out;
    EXPECT_NE(out.find("SCRIPT: runtime error\n\tresource/scripts/failing.lua:5: failed between "
                       "begin and end"),
              std::string::npos)
        << out;
}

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

TEST(ScriptsTest, StartPassAddsEveryStateInOrderThenTheMachineUpdatesEachStep)
{
    BlackBoxRun run;
    // Replaces the engine's AI script with a logger: its top-level chunk sees gameObject,
    // AI_STATE_Add is expected once per state_map entry in order, and AI_STATE_Update once per
    // step with the object and dt; its error on update 2 must be reported while update 3 still
    // comes.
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
    const std::string states = AIState({{"Walk", "w.lua"}, {"Run", "r.lua"}, {"Walk", "w2.lua"}});
    // A has the host script, B a missing script and N none, all with the same three states; only
    // the first 14 'H ' and 'AI ' lines are compared, which ends at the third step's AI update.
    run.WriteFile("resource/scene/logo.scene",
                  Scene({WithComponents(SceneObject("A", {"resource/scripts/host.lua"}), states),
                         WithComponents(SceneObject("B", {"resource/scripts/missing.lua"}), states),
                         WithComponents(SceneObject("N", {}), states)}));
    const std::string out = RunScripts(run);
    std::vector<std::string> lines = LinesStartingWith(out, {"H ", "AI "});
    // With fewer than 14 lines the count stays short and the comparison fails.
    lines.resize(std::min<std::size_t>(lines.size(), 14));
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

TEST(ScriptsTest, WithoutTheEngineAIScriptEachAIObjectReportsItOnceAndScriptsRun)
{
    BlackBoxRun run;
    // Without the engine's AI script each of the two AI objects is expected to report 'LOADING
    // FAILED!' once, not once per step, and the host must still reach its third LateUpdate.
    std::filesystem::remove(run.GameDir() / "resource/scripts/__ENGINE/ai_state.lua");
    run.WriteFile("resource/scripts/host.lua", kAIHost);
    run.WriteFile("resource/scripts/quiet.lua", "function Update() end\n");
    const std::string states = AIState({{"Walk", "w.lua"}});
    run.WriteFile(
        "resource/scene/logo.scene",
        Scene({WithComponents(SceneObject("A", {"resource/scripts/host.lua"}), states),
               WithComponents(SceneObject("B", {"resource/scripts/quiet.lua"}), states)}));
    const std::string out = RunScripts(run);
    // Exactly two such lines, one per AI object.
    EXPECT_EQ(LinesStartingWith(out, {"SCRIPT: "}),
              (std::vector<std::string>(2, "SCRIPT: LOADING FAILED!")))
        << out;
    EXPECT_NE(out.find("SCRIPT: LOADING FAILED!\n\tsol::error::what() is cannot open "
                       "resource/scripts/__ENGINE/ai_state.lua"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("H LateUpdate 3"), std::string::npos) << out;
}

TEST(ScriptsTest, TheEngineMachineRunsEachStateInItsOwnEnvironment)
{
    BlackBoxRun run;
    run.WriteFile("resource/scripts/host.lua", kAIHost);
    // S1 sees the host script's global Label ('host'), but the global Mine it sets must stay
    // unseen by S2 ('S2 Enter S1 nil'). On its second Update S1 changes to S2, which is expected
    // to run S1's Exit with 'S2' before S2's Enter with 'S1'; AI_STATE_Current names the state in
    // force.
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
    // Changing to a state never added raises an error; select(2, pcall(...)) takes its message,
    // which the expected line quotes.
    run.WriteFile("resource/scripts/s2.lua", R"(
function Enter(g, previous)
    Console.WriteLine("S2 Enter " .. previous .. " " .. tostring(Mine))
    Console.WriteLine("S2 change " .. select(2, pcall(AI_STATE_Change, g, "Nowhere")))
end
function Update(g, dt) Console.WriteLine("S2 Update " .. AI_STATE_Current()) end
)");
    // Gone's script does not exist; it is expected to be reported as a load failure while S1 and
    // S2 around it still work.
    run.WriteFile("resource/scene/logo.scene",
                  Scene({WithComponents(SceneObject("A", {"resource/scripts/host.lua"}),
                                        AIState({{"S1", "resource/scripts/s1.lua"},
                                                 {"Gone", "resource/scripts/gone.lua"},
                                                 {"S2", "resource/scripts/s2.lua"}}))}));
    const std::string out = RunScripts(run);
    std::vector<std::string> lines = LinesStartingWith(out, {"S1 ", "S2 "});
    // Only the first 8 lines are compared, up to S2's first Update.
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

TEST(ScriptsTest, WaypointsReportWhatTheyCreateAndCannotFind)
{
    BlackBoxRun run;
    // The first unnamed waypoint is expected to be 'Waypoint 3' and, after 'Waypoint 1' is
    // removed, the next 'Waypoint 4', so numbers go on rather than being reused. Removing or
    // reading an unknown name reports 'Cannot find waypoint'; the first read of 'Tower' also
    // reports creating it, and the second read finds it without a report, as the single 'Tower'
    // line shows.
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
    // The 'Cannot find' and 'Automatically' prefixes pull the engine's reports into the compared
    // list, so their place between the script's lines is checked; the Tower reports come before 'W
    // read' because GetWaypoint runs while WriteLine's argument is built.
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
