#include "blackbox/blackboxrun.h"
#include "blackbox/scriptscene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vessin {
namespace {

TEST(ScriptsTest, HooksRunInTheirOrderAndPauseLeavesOnlyPausedUpdate)
{
    BlackBoxRun run;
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
    run.WriteFile("resource/scene/logo.scene",
                  Scene({SceneObject("A", {"resource/scripts/a.lua"}),
                         SceneObject("B", {"resource/scripts/b.lua"})}));
    const std::string out = RunScripts(run);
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
    run.WriteFile("resource/scripts/awake_error.lua", R"(function Awake() error("awake failed") end
function Update() Console.WriteLine("C failed script ran") end
)");
    run.WriteFile("resource/scripts/neighbour.lua", R"(
local reported = false
function Update()
    if reported then return end
    reported = true
    Console.WriteLine("C neighbour runs, sees shared=" .. tostring(shared) ..
                      " Window=" .. type(Window))
end
)");
    run.WriteFile("resource/scripts/nonstring.lua", "function Start() error({}) end\n");
    run.WriteFile("resource/scripts/toplevel.lua", R"(error("top failed")
function Awake() Console.WriteLine("E Awake ran") end
)");
    run.WriteFile("resource/scripts/notfunction.lua", R"(Update = 5
function Start() Console.WriteLine("K Start") end
)");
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
    for (const char* absent : {"C failed script ran", "E Awake ran", "attempt to call"})
        EXPECT_EQ(out.find(absent), std::string::npos) << absent << "\n" << out;

    const std::string readOnly =
        "false resource/scripts/checks.lua:%: You are not allowed to modify read only values in "
        "table!! - Orlen";
    auto at = [](const std::string& text, const char* line) {
        return text.substr(0, text.find('%')) + line + text.substr(text.find('%') + 1);
    };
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

} // namespace
} // namespace Vessin
