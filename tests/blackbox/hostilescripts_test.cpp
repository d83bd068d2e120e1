#include "blackbox/blackboxrun.h"
#include "blackbox/editoruser.h"
#include "blackbox/privatedisplay.h"
#include "blackbox/scriptscene.h"
#include "platform/quitwatchdog.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace Vessin {
namespace {

// The well-behaved neighbour: it updates until the hostile script has done its worst (it sets
// hostileDone), then five steps more, and ends the run. It uses no global function, so nothing
// the hostile script does to the globals reaches it; its AI state machine runs beside it.
constexpr const char* kSteady = R"(
local after, steps = 0, 0
function Update(dt)
    steps = steps + 1
    if hostileDone then
        after = after + 1
        Console.WriteLine("S after " .. after)
        if after == 5 then Engine.ExitGame() end
    elseif steps == 600 then
        Console.WriteLine("S gave up")
        Engine.ExitGame()
    end
end
)";

constexpr const char* kSteadyState = R"(
local after = 0
function Update(gameObject, dt)
    if hostileDone then
        after = after + 1
        Console.WriteLine("S state after " .. after)
    end
end
)";

std::string SteadyObject()
{
    return WithComponents(SceneObject("Steady", {"resource/scripts/steady.lua"}),
                          AIState({{"steady", "resource/scripts/steadystate.lua"}}));
}

// A scene of the hostile script's object beside the neighbour and its state machine.
void WriteBesideTheNeighbour(BlackBoxRun& run, const std::string& hostileScript)
{
    run.WriteFile("resource/scripts/hostile.lua", hostileScript);
    run.WriteFile("resource/scripts/steady.lua", kSteady);
    run.WriteFile("resource/scripts/steadystate.lua", kSteadyState);
    run.WriteFile(
        "resource/scene/logo.scene",
        Scene({SceneObject("Hostile", {"resource/scripts/hostile.lua"}), SteadyObject()}));
}

// The run's peak resident size was read, and stayed under 1 GB.
void ExpectPeakUnderAGigabyte(const BlackBoxRun& run)
{
    EXPECT_GT(run.PeakResidentKilobytes(), 0);
    EXPECT_LT(run.PeakResidentKilobytes(), 1024 * 1024) << "peak resident kilobytes";
}

// A script or AI state file as the engine finds it: text, or a named pipe.
struct ScriptFile {
    std::string path;
    std::string bytes;
    bool pipe = false;
};

struct HostileCase {
    const char* name;
    std::string script;
    // What the run must print, in this order, before the neighbour's last update.
    std::vector<std::string> lines;
    // Files placed after the script, which they may replace.
    std::vector<ScriptFile> files = {};
};

void PrintTo(const HostileCase& hostile, std::ostream* out)
{
    *out << hostile.name;
}

// The lines in order, then the neighbour and its state machine still updating, and the engine
// ending normally without a sanitizer report.
void ExpectItsLinesThenTheOthersGoingOn(const std::string& out,
                                        const std::vector<std::string>& lines)
{
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t found = out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing, in order: " << line << "\n" << out;
        at = found + line.size();
    }
    EXPECT_NE(out.find("S state after", at), std::string::npos) << out;
    EXPECT_NE(out.find("S after 5", at), std::string::npos) << out;
    EXPECT_NE(out.find("[Scene Manager] Shutdown"), std::string::npos) << out;
    for (const char* report :
         {"Sanitizer", ": runtime error:", "PANIC", "H broken function called"})
        EXPECT_EQ(out.find(report), std::string::npos) << report << "\n" << out;
}

class HostileScriptTest : public ::testing::TestWithParam<HostileCase> {};

// Each hostile script runs beside the neighbour: the run prints the hostile script's own error
// lines, the neighbour and its state machine go on updating after them, and the engine ends
// normally without a sanitizer report.
TEST_P(HostileScriptTest, ItsOwnErrorIsReportedAndTheOthersGoOn)
{
    const HostileCase& hostile = GetParam();
    BlackBoxRun run;
    WriteBesideTheNeighbour(run, hostile.script);
    run.WriteFile("resource/prefabs/strict.prefab",
                  SceneObject("strict", {"resource/scripts/hostile.lua"}));
    ExpectItsLinesThenTheOthersGoingOn(RunScripts(run), hostile.lines);
}

// Replaces (or removes, with "nil") in the global table the base functions the engine relies on,
// then updates three times and fails on its own.
std::string BaseFunctionsReplacedBy(const std::string& replacement)
{
    return R"(
local function broken() Console.WriteLine("H broken function called") return nil end
for _, name in ipairs({ "xpcall", "pcall", "error", "tostring", "setmetatable", "rawset" }) do
    _G[name] = )" +
           replacement + R"(
end
local steps = 0
function Update(dt)
    steps = steps + 1
    Console.WriteLine("H update " .. steps)
    if steps == 3 then
        _G.hostileDone = true
        local missing = nil
        return missing.field
    end
end
)";
}

const std::vector<std::string> kOwnFailureLines = {
    "H update 1", "H update 3", "SCRIPT: runtime error",
    "hostile.lua:13: attempt to index local 'missing' (a nil value)", "stack traceback:"};

const HostileCase kCases[] = {
    {"StrictVariables",
     // Assigning an undeclared name is an error, once the script's own names are declared.
     R"(
local steps = 0
function Awake() Console.WriteLine("H awake " .. gameObject.name .. " " .. tostring(this ~= nil)) end
function Update(dt)
    steps = steps + 1
    if gameObject.name == "Hostile" and steps == 3 then
        Factory:Instantiate("strict")
    elseif gameObject.name == "strict" then
        _G.hostileDone = true
        undeclared = 1
    end
end
setmetatable(getfenv(1), { __index = _G, __newindex = function(t, name)
    error("assignment to undeclared variable " .. name, 2)
end })
)",
     {"H awake Hostile true", "H awake strict true", "SCRIPT: runtime error",
      "hostile.lua:10: assignment to undeclared variable undeclared", "stack traceback:"}},
    {"ReplacedBaseFunctions", BaseFunctionsReplacedBy("broken"), kOwnFailureLines},
    {"RemovedBaseFunctions", BaseFunctionsReplacedBy("nil"), kOwnFailureLines},
    {"FailingFinalizer",
     // The finalizer runs wherever the collector happens to be; the allocations make it come.
     R"(
local steps = 0
function Update(dt)
    steps = steps + 1
    if steps == 2 then
        local proxy = newproxy(true)
        getmetatable(proxy).__gc = function()
            _G.hostileDone = true
            error("finalizer failed")
        end
    end
    for i = 1, 10000 do garbage = { i } end
    Console.WriteLine("H update")
end
)",
     {"SCRIPT: runtime error", "hostile.lua:9: finalizer failed", "stack traceback:", "H update"}},
    {"FailingEnvironmentIndex",
     R"(
function Update(dt)
    _G.hostileDone = true
    Console.WriteLine("H " .. undefinedName)
end
local G, error = _G, error
setmetatable(getfenv(1), { __index = function(t, name)
    if name == "_G" or name == "Console" then return G[name] end
    error("no global named " .. name, 2)
end })
)",
     {"SCRIPT: runtime error", "hostile.lua:4: no global named undefinedName", "stack traceback:"}},
    {"CoroutineYieldingAcrossTheHook",
     // Each Update resumes the coroutine until it has ended; then calling it fails.
     R"(
Update = coroutine.wrap(function(dt)
    for i = 1, 3 do
        Console.WriteLine("H resumed " .. i)
        dt = coroutine.yield()
    end
    _G.hostileDone = true
end)
function LateUpdate(dt)
    if hostileDone then coroutine.yield() end
end
)",
     {"H resumed 1", "H resumed 3", "SCRIPT: runtime error", "attempt to yield",
      "stack traceback:"}},
    {"UnboundedRecursion",
     R"(
local function deeper(n) return 1 + deeper(n + 1) end
function Update(dt)
    _G.hostileDone = true
    deeper(1)
end
)",
     {"SCRIPT: "}},
    {"RecursionThroughGsub",
     // Each level is a call of the library's C function, on the machine stack.
     R"(
local function replace(text) return (string.gsub(text, "a", replace)) end
function Update(dt)
    _G.hostileDone = true
    replace("a")
end
)",
     {"SCRIPT: runtime error\n\tstack overflow\n", "in function 'gsub'"}},
    {"ToStringOfItself",
     // The metamethod returns tostring of its own value: a tail call, back into itself.
     R"(
local looped = setmetatable({}, { __tostring = function(self) return tostring(self) end })
function Update(dt)
    _G.hostileDone = true
    Console.WriteLine(tostring(looped))
end
)",
     {"SCRIPT: runtime error\n\t", "stack overflow\nstack traceback:"}},
    {"PrefabInstantiatingItselfInAwake",
     R"(
local started = false
function Awake()
    if gameObject.name == "strict" then
        _G.hostileDone = true
        Factory:Instantiate("strict")
    end
end
function Update(dt)
    if gameObject.name == "Hostile" and not started then
        started = true
        Console.WriteLine("H instantiated " .. Factory:Instantiate("strict"))
    end
end
)",
     {"SCRIPT: runtime error\n\tInstantiate(\"strict\"): more than 100 instantiations nested "
      "inside Awake and Start\nstack traceback:",
      "H instantiated"}},
    {"SecondMainMenuBar",
     R"(
function Update(dt)
    _G.hostileDone = true
    if ImGuiMainMenu.ImGui_BEGIN_MAINMENU_BAR() then
        ImGuiMainMenu.ImGui_BEGIN_MAINMENU_BAR()
    end
end
)",
     {"SCRIPT: runtime error",
      "hostile.lua:5: ImGui_BEGIN_MAINMENU_BAR: a main menu bar is already open"}},
    {"CoroutineWrapRecursion",
     R"(
local function deeper() return coroutine.wrap(deeper)() end
function Update(dt)
    _G.hostileDone = true
    deeper()
end
)",
     {"SCRIPT: runtime error\n\t", "coroutines nested more than 10000 deep"}},
    {"BytecodeThroughEveryLoader",
     // Bytecode the script builds itself, with instructions changed, is refused as text only.
     R"(
local dumped = string.dump(function() return 1 end)
local damaged = dumped:sub(1, 8) .. string.rep("\255", #dumped - 8)
function Update(dt)
    _G.hostileDone = true
    Console.WriteLine("H " .. select(2, loadstring(damaged)))
    Console.WriteLine("H " .. select(2, load(function() local piece = damaged damaged = nil return piece end)))
    local file = io.open("resource/scripts/damaged.lua", "wb") file:write(dumped) file:close()
    Console.WriteLine("H " .. select(2, loadfile("resource/scripts/damaged.lua")))
    Console.WriteLine("H " .. select(2, pcall(dofile, "resource/scripts/damaged.lua")))
    package.path = "resource/scripts/?.lua"
    Console.WriteLine("H " .. select(2, pcall(require, "damaged")))
end
)",
     {"H loadstring: a precompiled chunk; scripts are loaded as text only\n",
      "H load: a precompiled chunk; scripts are loaded as text only\n",
      "H resource/scripts/damaged.lua: a precompiled chunk; scripts are loaded as text only\n",
      "H resource/scripts/damaged.lua: a precompiled chunk; scripts are loaded as text only\n",
      "H error loading module 'damaged' from file 'resource/scripts/damaged.lua':\n\t"
      "resource/scripts/damaged.lua: a precompiled chunk; scripts are loaded as text only\n"}},
    {"NativeCode",
     R"(
function Update(dt)
    _G.hostileDone = true
    package.cpath = "/usr/lib/x86_64-linux-gnu/lib?.so"
    Console.WriteLine("H " .. tostring(package.loadlib) .. " " .. tostring(io.popen) .. " " ..
                      tostring((pcall(require, "c"))))
end
)",
     {"H nil nil false\n"}},
    {"EmptyLabelAtTheTopOfAWindow",
     R"(
function Update(dt)
    _G.hostileDone = true
    ImGui_TEST_BEGIN("Labels")
    ImGuiScope.ImGui_PUSHID("row") ImGuiWidgets.ImGui_BUTTON("") ImGuiScope.ImGui_POPID()
    ImGuiWidgets.ImGui_BUTTON("")
end
)",
     {"SCRIPT: runtime error\n\tresource/scripts/hostile.lua:6: ImGui_BUTTON: the GUI would give "
      "this item its window's own id"}},
    {"ImageButtonWithItsWindowsId",
     // The GUI library hashes the texture number, then "#image", onto the window's id: this
     // number lands on the id of the window "Scripted" itself.
     R"(
function Update(dt)
    _G.hostileDone = true
    ImGui_TEST_BEGIN("Scripted")
    local v2, v4 = Vector2.new(16, 16), Vector4.new(1, 1, 1, 1)
    ImGuiWidgets.ImGui_IMAGE_BUTTON(2645489973, v2, Vector2.new(0, 0), Vector2.new(1, 1), 1, v4, v4)
end
)",
     {"SCRIPT: runtime error\n\tresource/scripts/hostile.lua:6: ImGui_IMAGE_BUTTON: the GUI would "
      "give this item its window's own id"}},
    // Texts that crashed the runtime of 2023 (a parser fault, and two in what the compiler
    // recorded for a hot loop), run as the file of a scene's script: an error or the result.
    {"ParserFaultOfTheOldRuntime",
     "_G.hostileDone = true\nlocal _\nfor _ in (nil):foo() do end\n",
     {"environment execution failed!\n\tCall Status : runtime\n\tError Message : "
      "resource/scripts/hostile.lua:3: attempt to index a nil value"}},
    {"FormatInACompiledLoop",
     "_G.hostileDone = true\n"
     "local fmt = ('%%'):rep(50000); for i = 1, 300 do r = fmt:format() end\n"
     "Console.WriteLine('H ' .. #r .. ' percent signs')\n",
     {"H 50000 percent signs\n"}},
    {"ConcatMetamethodInACompiledLoop",
     "_G.hostileDone = true\n"
     "local t = setmetatable({}, {__concat = function(...) local _, o = ... return o end})\n"
     "for i = 1, 300 do r = '' .. '' .. t end\n"
     "Console.WriteLine('H concatenated ' .. tostring(r == t))\n",
     {"H concatenated true\n"}},
    {"OldRuntimeFaultsThroughLoadstring",
     R"lua(
local texts = {
    "local _\nfor _ in (nil):foo() do end",
    "local fmt = ('%%'):rep(50000); for i = 1, 300 do r = fmt:format() end return #r",
    "local t = setmetatable({}, {__concat = function(...) local _, o = ... return o end})\n" ..
    "for i = 1, 300 do r = '' .. '' .. t end return r == t",
}
function Update(dt)
    if _G.hostileDone then return end
    _G.hostileDone = true
    for i, text in ipairs(texts) do
        Console.WriteLine("H " .. i .. " " .. tostring(select(2, pcall(assert(loadstring(text))))))
    end
end
)lua",
     {"H 1 [string \"local _...\"]:2: attempt to index a nil value\n", "H 2 50000\n",
      "H 3 true\n"}},
    {"WindowNamesAndConditionsTheLibraryTakes",
     // A window name with a slash and eight hex digits, and tree-node conditions outside
     // IMGUI_COND, as the library takes them.
     R"(
function Update(dt)
    _G.hostileDone = true
    ImGui_TEST_BEGIN("Stats/Day 20240101")
    for _, condition in ipairs({ 3, 5, 6, 12, 16, 255 }) do
        ImGuiWidgets.ImGui_SETNEXT_TREENODE_OPEN(true, condition)
        if ImGuiWidgets.ImGui_TREE_NODE("node " .. condition) then ImGuiWidgets.ImGui_TREE_POP() end
    end
    ImGui_TEST_END()
    Console.WriteLine("H drawn")
end
)",
     {"H drawn\n", "H drawn\n"}},
    {"ToStringNestedAndYielding",
     // tostring through __tostring 5000 levels deep, and a __tostring that yields.
     R"lua(
local node = setmetatable({}, { __tostring = function() return "x" end })
local wrap = { __tostring = function(t) return "(" .. tostring(t.child) .. ")" end }
for i = 1, 5000 do node = setmetatable({ child = node }, wrap) end
local yielding = setmetatable({}, { __tostring = function() return coroutine.yield("paused") end })
function Update(dt)
    _G.hostileDone = true
    local resumable = coroutine.wrap(function() return "got " .. tostring(yielding) end)
    Console.WriteLine("H " .. #tostring(node) .. " " .. resumable() .. " " .. resumable("text"))
end
)lua",
     {"H 10001 paused got text\n"}},
    {"UnboundedAllocation",
     R"(
function Update(dt)
    _G.hostileDone = true
    local hoard = {}
    while true do hoard[#hoard + 1] = string.rep("x", 1000000) .. #hoard end
end
)",
     {"SCRIPT: memory error\n\tnot enough memory\n"}},
};

std::string CaseName(const ::testing::TestParamInfo<HostileCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostileScriptTest, ::testing::ValuesIn(kCases), CaseName);

// The engine run without the address sanitizer's quarantine, where freed blocks (here a copy of
// each argument) would wait, 256 MB in all, before they are reused: the peak is the engine's own.
class WithoutQuarantine {
public:
    WithoutQuarantine()
    {
        const char* options = std::getenv("ASAN_OPTIONS");
        if (options)
            mOptions = options;
        setenv("ASAN_OPTIONS", (mOptions + ":quarantine_size_mb=0").c_str(), 1);
    }
    ~WithoutQuarantine() { setenv("ASAN_OPTIONS", mOptions.c_str(), 1); }
    WithoutQuarantine(const WithoutQuarantine&) = delete;
    WithoutQuarantine& operator=(const WithoutQuarantine&) = delete;

private:
    std::string mOptions;
};

// A 100 MB name set on 25 objects (2.5 GB of copies): the first few are kept, charged to the
// script memory limit, the rest refused with it, and the program never holds 1 GB.
TEST(HostileScriptMemoryTest, HundredMegabyteNamesAreKeptToTheLimitAndTheProgramStaysUnderAGigabyte)
{
    const WithoutQuarantine quarantine;
    BlackBoxRun run;
    WriteBesideTheNeighbour(run, R"(
function Update(dt)
    if _G.hostileDone then return end
    _G.hostileDone = true
    local name, named, message = string.rep("n", 100 * 1024 * 1024), 0, nil
    for i = 1, 25 do
        local object = Factory:GetGameObject(Factory:CreateGameObject())
        local ok, failure = pcall(function() object.name = name end)
        if ok then named = named + 1 else message = failure end
    end
    Console.WriteLine("H named " .. named .. " of 25: " .. message)
end
)");
    ExpectItsLinesThenTheOthersGoingOn(
        RunScripts(run), {"H named ", " of 25: ",
                          "GameObject.name: script memory limit of 536870912 bytes reached "
                          "(104857600 more bytes"});
    ExpectPeakUnderAGigabyte(run);
}

// Hands the engine the same 15 KiB string through hand(line, i) until it is refused, at most
// 100,000 times (1.5 GB of copies kept), then lets give back what the engine keeps and prints the
// refusal. The loop itself allocates nothing in Lua (a row that makes objects, only their small
// blocks), so the refusal is the engine's, not a memory error. Not 16 KiB: the address sanitizer would keep each such copy in a 20 KiB block.
std::string FloodScript(const std::string& setUp, const std::string& hand,
                        const std::string& giveBack)
{
    return R"(
function Update(dt)
    if _G.hostileDone then return end
    )" + setUp +
           R"(
    local line, message = string.rep("k", 15 * 1024), "nothing refused"
    local function hand(line, i) )" +
           hand + R"( end
    for i = 1, 100000 do
        local ok, failure = pcall(hand, line, i)
        if not ok then message = failure break end
    end
    )" + giveBack +
           R"(
    collectgarbage()
    Console.WriteLine("H refused: " .. message)
    _G.hostileDone = true
end
)";
}

// Objects made before the loop, whose names or tags it sets.
constexpr const char* kMadeObjects =
    "local objects = {} for i = 1, 100000 do objects[i] = GameObject.new() end";

struct KeptCopiesCase {
    const char* name;
    std::string script;
    const char* refusal;
};

void PrintTo(const KeptCopiesCase& kept, std::ostream* out)
{
    *out << kept.name;
}

const KeptCopiesCase kKeptCopiesCases[] = {
    {"AddWaypoint",
     FloodScript("local nav = AINavigation.new()", "nav:AddWaypoint(line)", "nav = nil"),
     "AINavigation waypoint"},
    {"GameObjectName", FloodScript(kMadeObjects, "objects[i].name = line", "objects = nil"),
     "GameObject.name"},
    {"GameObjectTag", FloodScript(kMadeObjects, "objects[i].tag = line", "objects = nil"),
     "GameObject.tag"},
    {"UIText",
     FloodScript("local texts = {} for i = 1, 100000 do texts[i] = UIText.new() end",
                 "texts[i]:SetText(line)", "texts = nil"),
     "UIText.SetText"},
    // What objects made with .new() keep beside their Lua block: a debug renderer's vertex
    // arrays (270 KB), a separate script log (up to 4 MB), an audio system's tables.
    {"DebugRendererNew",
     FloodScript("local made = {}", "made[i] = DebugRenderer.new()", "made = nil"),
     "DebugRenderer.new"},
    {"DebugNew", FloodScript("local made = {}", "made[i] = Debug.new()", "made = nil"),
     "Debug.new"},
    {"AudioSystemNew", FloodScript("local made = {}", "made[i] = AudioSystem.new()", "made = nil"),
     "AudioSystem.new"},
    // Forces a manager keeps for ever (one made by a script is never updated): 100 a call.
    {"AddForce",
     FloodScript("local forces, force = ForceManager.new(), Force.new(0, Vector2D.new(1, 0))",
                 "for k = 1, 100 do forces:AddForce(force) end", "forces = nil"),
     "ForceManager.AddForce"},
};

class KeptCopiesTest : public ::testing::TestWithParam<KeptCopiesCase> {};

// What the engine keeps for a script counts against the script memory limit: a loop of 15 KiB
// strings is refused at the limit with a Lua error naming it, the program never holds 1 GB, and
// once the script lets the copies go the others run on.
TEST_P(KeptCopiesTest, AreRefusedAtTheScriptMemoryLimit)
{
    const KeptCopiesCase& kept = GetParam();
    const WithoutQuarantine quarantine;
    BlackBoxRun run;
    WriteBesideTheNeighbour(run, kept.script);
    ExpectItsLinesThenTheOthersGoingOn(
        RunScripts(run), {"H refused: ", std::string(kept.refusal) +
                                             ": script memory limit of 536870912 bytes reached ("});
    ExpectPeakUnderAGigabyte(run);
}

std::string KeptCopiesName(const ::testing::TestParamInfo<KeptCopiesCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Hostile, KeptCopiesTest, ::testing::ValuesIn(kKeptCopiesCases),
                         KeptCopiesName);

// A game that logs for hours: 40,000 lines of 15,000 bytes (600 MB), then a table of 50,000
// entries. The script log keeps only its latest lines, so logging never takes the scripts' room.
TEST(ScriptLogTest, LogsForHoursAndTheScriptsKeepTheirRoom)
{
    const WithoutQuarantine quarantine;
    BlackBoxRun run;
    WriteBesideTheNeighbour(run, R"(
function Update(dt)
    if _G.hostileDone then return end
    local line = string.rep("l", 15000)
    for i = 1, 40000 do Debug:Log(line) end
    local entries = {}
    for i = 1, 50000 do entries[i] = { index = i, text = "entry " .. i } end
    Console.WriteLine("H logged 40000 lines, then made " .. #entries .. " entries")
    _G.hostileDone = true
end
)");
    ExpectItsLinesThenTheOthersGoingOn(RunScripts(run),
                                       {"H logged 40000 lines, then made 50000 entries\n"});
    ExpectPeakUnderAGigabyte(run);
}

// Does one thing with a 20,000-byte string once, then prints "H passed".
std::string LongStringScript(const std::string& action)
{
    return R"(
local long = string.rep("l", 19999) .. "L"
function Update(dt)
    if _G.hostileDone then return end
    _G.hostileDone = true
    )" + action +
           R"(
    Console.WriteLine("H passed")
end
)";
}

// Strings the engine does not keep, or keeps charged, are taken at any length.
const HostileCase kLongStringCases[] = {
    {"ConsoleWriteLine",
     LongStringScript("Console.WriteLine(long)"),
     {std::string(19999, 'l') + "L\n", "H passed\n"}},
    {"DebugLog", LongStringScript("Debug:Log(long) Debug.Log(ELOG.ERROR, long)"), {"H passed\n"}},
    {"UITextSetText",
     LongStringScript("local text = UIText.new() text:SetText(long)"),
     {"H passed\n"}},
    {"ImGuiText",
     LongStringScript("ImGui_TEST_BEGIN('long') ImGui_TEXT(long) "
                      "ImGuiWidgets.ImGui_TEXTCOLOURED(Vector4.new(1, 1, 1, 1), long) "
                      "ImGui_TEST_END()"),
     {"H passed\n"}},
    {"ObjectName",
     LongStringScript("local object = Factory:GetGameObject(Factory:CreateGameObject()) "
                      "object.name = long assert(object.name == long)"),
     {"H passed\n"}},
};

INSTANTIATE_TEST_SUITE_P(LongStrings, HostileScriptTest, ::testing::ValuesIn(kLongStringCases),
                         CaseName);

// What the engine builds from a script's text while it loads code: the pieces a load reader hands
// and the paths and message require makes of a name.
struct LoadingCase {
    const char* name;
    // Runs once, in an Update hook.
    std::string code;
    std::vector<std::string> lines;
};

void PrintTo(const LoadingCase& loading, std::ostream* out)
{
    *out << loading.name;
}

// A reader that hands first, 1536 pieces of 1 MiB (1.5 GB), then last.
constexpr const char* kGigabyteReader = R"(
    local piece = string.rep("a", 1024 * 1024)
    local function reader(first, last)
        local count = 0
        return function()
            count = count + 1
            if count == 1 then return first elseif count <= 1537 then return piece end
            if count == 1538 then return last end
        end
    end
)";

const LoadingCase kLoadingCases[] = {
    {"LoadReaderPieces",
     // Read through, not joined: a line comment is held nowhere, a string is Lua's and meets its
     // limit.
     std::string(kGigabyteReader) + R"(
    Console.WriteLine("H comment: " .. load(reader("--", "\nreturn 'read through'"))())
    Console.WriteLine("H string: " .. select(2, load(reader("return '", "'"))))
)",
     {"H comment: read through\n", "H string: not enough memory\n"}},
    {"RequireOfAnEightMegabyteName",
     R"(
    package.path = string.rep("?.lua;", 150)
    Console.WriteLine("H " .. select(2, pcall(require, string.rep("n", 8 * 1024 * 1024))))
)",
     {"H module name of at most 4095 bytes expected, got one of 8388608 bytes\n"}},
    {"RequireAlongTwoHundredThousandTemplates",
     // Each passed by with its path: 800 MB of message, built in Lua's memory.
     R"(
    package.path = string.rep("?;", 200000)
    Console.WriteLine("H " .. select(2, pcall(require, string.rep("n", 4000))))
)",
     {"H not enough memory\n"}},
};

class LoadingTest : public ::testing::TestWithParam<LoadingCase> {};

// Each call ends with its line, within the script memory limit: the program never holds 1 GB,
// and the others run on.
TEST_P(LoadingTest, StaysWithinTheScriptMemoryLimit)
{
    const LoadingCase& loading = GetParam();
    const WithoutQuarantine quarantine;
    BlackBoxRun run;
    WriteBesideTheNeighbour(run, "function Update(dt)\n"
                                 "    if _G.hostileDone then return end\n" +
                                     loading.code + "    _G.hostileDone = true\nend\n");
    ExpectItsLinesThenTheOthersGoingOn(RunScripts(run), loading.lines);
    ExpectPeakUnderAGigabyte(run);
}

INSTANTIATE_TEST_SUITE_P(Hostile, LoadingTest, ::testing::ValuesIn(kLoadingCases),
                         [](const ::testing::TestParamInfo<LoadingCase>& info) {
                             return std::string(info.param.name);
                         });

// Precompiled chunk of a script that would end the hostile phase, with a few bytes of its
// instructions changed: the VM runs such a chunk unchecked.
std::string DamagedBytecode()
{
    lua_State* L = luaL_newstate();
    luaL_loadstring(L, "function Update(dt) _G.hostileDone = true end");
    std::string bytes;
    lua_dump(
        L,
        [](lua_State*, const void* data, std::size_t size, void* out) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
            return 0;
        },
        &bytes);
    lua_close(L);
    for (std::size_t at = bytes.size() / 2; at < bytes.size(); at += 5)
        bytes[at] = static_cast<char>(0xff);
    return bytes;
}

// The same, for files the loaders refuse.
class HostileScriptFileTest : public HostileScriptTest {};

// The hostile object's script and AI state file are the files of the case; a third object ends
// the hostile phase on its first update. The loader's lines are printed, and the neighbour and its
// state machine go on as in the table above.
TEST_P(HostileScriptFileTest, TheLoaderReportsItAndTheOthersGoOn)
{
    const HostileCase& hostile = GetParam();
    BlackBoxRun run;
    run.WriteFile("resource/scripts/hostile.lua", hostile.script);
    run.WriteFile("resource/scripts/hostilestate.lua", "function Update(gameObject, dt) end");
    for (const ScriptFile& file : hostile.files) {
        if (file.pipe) {
            std::filesystem::remove(run.GameDir() / file.path);
            std::filesystem::create_directories((run.GameDir() / file.path).parent_path());
            ASSERT_EQ(mkfifo((run.GameDir() / file.path).c_str(), 0600), 0) << file.path;
        } else {
            run.WriteFile(file.path, file.bytes);
        }
    }
    run.WriteFile("resource/scripts/steady.lua", kSteady);
    run.WriteFile("resource/scripts/steadystate.lua", kSteadyState);
    run.WriteFile("resource/scripts/marker.lua", "function Update(dt) _G.hostileDone = true end");
    run.WriteFile(
        "resource/scene/logo.scene",
        Scene({WithComponents(SceneObject("Hostile", {"resource/scripts/hostile.lua"}),
                              AIState({{"hostile", "resource/scripts/hostilestate.lua"}})),
               SteadyObject(), SceneObject("Marker", {"resource/scripts/marker.lua"})}));
    ExpectItsLinesThenTheOthersGoingOn(RunScripts(run), hostile.lines);
}

const std::string kTextOnly = ": a precompiled chunk; scripts are loaded as text only\n";
const std::string kAIStateFailed =
    "SCRIPT: Something went horribly wrong running the code: runtime error\n\tAI state "
    "\"hostile\" cannot be loaded: ";

// The state machine's host: its own script does nothing.
const char* const kQuiet = "function Update(dt) end";

const HostileCase kFileCases[] = {
    {"BytecodeScript",
     kQuiet,
     {"[Lua Script] Script Loading Failed! GameObject : Hostile\n\tFile : "
      "resource/scripts/hostile.lua\n\tError Message : resource/scripts/hostile.lua" +
      kTextOnly},
     {{"resource/scripts/hostile.lua", DamagedBytecode()}}},
    {"BytecodeAIState",
     kQuiet,
     {kAIStateFailed + "resource/scripts/hostilestate.lua" + kTextOnly},
     {{"resource/scripts/hostilestate.lua", DamagedBytecode()}}},
    {"PipeAIState",
     kQuiet,
     {kAIStateFailed + "cannot open resource/scripts/hostilestate.lua: is not a regular file\n"},
     {{"resource/scripts/hostilestate.lua", "", true}}},
    {"PipeScript",
     kQuiet,
     {"[Lua Script] Script Loading Failed! GameObject : Hostile\n\tFile : "
      "resource/scripts/hostile.lua\n\tError Message : cannot open "
      "resource/scripts/hostile.lua: is not a regular file\n"},
     {{"resource/scripts/hostile.lua", "", true}}},
    {"PipeLogAndSettings",
     // The script error log and the audio settings file are named pipes: each is reported with
     // its path and left alone, and nothing waits on them.
     R"(
function Update(dt)
    Audio:SaveSoundConfig()
    Audio:LoadSoundConfig()
    local missing = nil
    return missing.field
end
)",
     {"[Serialization][ERROR] Could not save config/audio_config.json : is not a regular file\n",
      "Audio : config/audio_config.json is not a regular file\n", "SCRIPT: runtime error\n",
      "[Engine][Log] temp/script_errors.log: is not a regular file; its lines are not "
      "written.\n"},
     {{"temp/script_errors.log", "", true}, {"config/audio_config.json", "", true}}},
};

INSTANTIATE_TEST_SUITE_P(Hostile, HostileScriptFileTest, ::testing::ValuesIn(kFileCases), CaseName);

struct QuitCase {
    const char* name;
    // Where the endless loop runs: "Start", "Update", or "AI" for an AI state's update.
    std::string hook;
    QuitBy quit;
    // How the quit is named in the script's error.
    const char* quitName;
};

void PrintTo(const QuitCase& quit, std::ostream* out)
{
    *out << quit.name;
}

std::string QuitCaseName(const ::testing::TestParamInfo<QuitCase>& info)
{
    return info.param.name;
}

// A hook that says it runs, and loops.
std::string EndlessHook(const QuitCase& quit)
{
    const bool ai = quit.hook == "AI";
    return "function " + std::string(ai ? "Update(gameObject, dt)" : quit.hook + "()") + R"(
    Console.WriteLine("H looping")
    while true do end
end
)";
}

class HostileScriptQuitTest : public ::testing::TestWithParam<QuitCase> {};

// A script that never returns is ended by the quit: with an error naming it, then the engine shuts
// down as after any quit and exits with 0.
TEST_P(HostileScriptQuitTest, AQuitEndsAScriptThatNeverReturns)
{
    const QuitCase& quit = GetParam();
    const PrivateDisplay display;
    ASSERT_TRUE(display.Ready()) << "Xvfb could not start";
    BlackBoxRun run;
    if (quit.hook == "AI") {
        run.WriteFile("resource/scripts/host.lua", "function Update(dt) end");
        run.WriteFile("resource/scripts/loopingstate.lua", EndlessHook(quit));
        run.WriteFile(
            "resource/scene/logo.scene",
            Scene({WithComponents(SceneObject("Hostile", {"resource/scripts/host.lua"}),
                                  AIState({{"looping", "resource/scripts/loopingstate.lua"}}))}));
    } else {
        run.WriteFile("resource/scripts/hostile.lua", EndlessHook(quit));
        run.WriteFile("resource/scene/logo.scene",
                      Scene({SceneObject("Hostile", {"resource/scripts/hostile.lua"})}));
    }
    run.Start();
    ASSERT_TRUE(run.WaitForOutput("H looping\n")) << run.Output();
    SendQuit(run, quit.quit);
    EXPECT_EQ(run.Wait(), 0) << run.Output();
    const std::string out = run.Output();
    EXPECT_NE(out.find(std::string("the engine is quitting (") + quit.quitName +
                       "); the script was still running and was ended"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Exiting Game Engine\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[Scene Manager] Shutdown\n"), std::string::npos) << out;
    for (const char* report : {"Sanitizer", ": runtime error:", "PANIC"})
        EXPECT_EQ(out.find(report), std::string::npos) << report << "\n" << out;
}

const QuitCase kQuitCases[] = {
    {"StartEndedBySigterm", "Start", QuitBy::Term, "SIGTERM"},
    {"StartEndedBySigint", "Start", QuitBy::Interrupt, "SIGINT"},
    {"StartEndedByAWindowClose", "Start", QuitBy::WindowClose, "the window was closed"},
    {"UpdateEndedBySigterm", "Update", QuitBy::Term, "SIGTERM"},
    {"UpdateEndedBySigint", "Update", QuitBy::Interrupt, "SIGINT"},
    {"UpdateEndedByAWindowClose", "Update", QuitBy::WindowClose, "the window was closed"},
    {"AIStateUpdateEndedBySigterm", "AI", QuitBy::Term, "SIGTERM"},
};

INSTANTIATE_TEST_SUITE_P(Hostile, HostileScriptQuitTest, ::testing::ValuesIn(kQuitCases),
                         QuitCaseName);

// A script blocked where no Lua runs (here in one pattern match that takes longer than anyone
// waits) cannot be ended by the quit guard; a second signal while the first still waits ends the
// program at once.
TEST(HostileScriptQuitTest, ASecondSignalEndsTheProgramAtOnce)
{
    BlackBoxRun run;
    run.WriteFile("resource/scripts/hostile.lua", R"(
function Update(dt)
    Console.WriteLine("H blocking")
    string.find(string.rep("a", 400), string.rep("a*", 12) .. "b")
end
)");
    run.WriteFile("resource/scene/logo.scene",
                  Scene({SceneObject("Hostile", {"resource/scripts/hostile.lua"})}));
    run.Start();
    ASSERT_TRUE(run.WaitForOutput("H blocking\n")) << run.Output();
    run.Signal(SIGTERM);
    run.Signal(SIGINT);
    // Whichever of the two came second ended it.
    const int signal = run.WaitForSignalDeath();
    EXPECT_TRUE(signal == SIGINT || signal == SIGTERM) << signal << "\n" << run.Output();
}

// Every quit from outside the scripts is answered: by the usual shutdown once the quit guard has
// ended what still runs, by the watchdog's one line where no hook reaches, or at once when a
// second quit comes while the first waits.

// One quit, sent once the output holds the text.
struct Ask {
    std::string after;
    QuitBy quit;
};

// How the run ends.
enum class Answer {
    // The shutdown lines and exit code 0.
    Shutdown,
    // The watchdog's line and its exit code, without a shutdown.
    Report,
    // Killed by the second quit's signal.
    SignalDeath,
};

struct AnsweredCase {
    const char* name;
    std::string script;
    // Objects that carry the script.
    int objects;
    std::vector<Ask> asks;
    Answer answer;
    // What the run must print, in this order.
    std::vector<std::string> lines;
    // How many calls the quit guard ends.
    int ended;
    // The program's standard input is a pipe that never gets a byte.
    bool heldInput = false;
};

// However the engine's thread is held up, the last quit is answered within this time: the
// shutdown begins, or the program ends.
constexpr std::chrono::seconds kAnswerSeconds{10};

void PrintTo(const AnsweredCase& quit, std::ostream* out)
{
    *out << quit.name;
}

std::string AnsweredCaseName(const ::testing::TestParamInfo<AnsweredCase>& info)
{
    return info.param.name;
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The answer the case names, and its lines in order.
void ExpectAnswered(BlackBoxRun& run, const AnsweredCase& quit)
{
    switch (quit.answer) {
    case Answer::Shutdown:
        EXPECT_EQ(run.Wait(), 0) << run.Output();
        break;
    case Answer::Report:
        EXPECT_EQ(run.Wait(), QuitWatchdog::kExitCode) << run.Output();
        break;
    case Answer::SignalDeath:
        EXPECT_EQ(run.WaitForSignalDeath(), SIGTERM) << run.Output();
        break;
    }
    const std::string out = run.Output();
    std::size_t at = 0;
    for (const std::string& line : quit.lines) {
        const std::size_t found = out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing, in order: " << line << "\n" << out;
        at = found + line.size();
    }
    EXPECT_EQ(Count(out, "the script was still running and was ended"),
              static_cast<std::size_t>(quit.ended))
        << out;
    const bool shutDown = quit.answer == Answer::Shutdown;
    EXPECT_EQ(out.find("Exiting Game Engine\n") != std::string::npos, shutDown) << out;
    EXPECT_EQ(out.find("[Scene Manager] Shutdown\n") != std::string::npos, shutDown) << out;
    for (const char* report : {"Sanitizer", ": runtime error:", "PANIC"})
        EXPECT_EQ(out.find(report), std::string::npos) << report << "\n" << out;
}

class QuitAnsweredTest : public ::testing::TestWithParam<AnsweredCase> {};

// The hostile script runs on its objects; each quit goes out once the line it waits for is
// printed; the run ends as the case says.
TEST_P(QuitAnsweredTest, EveryQuitIsAnswered)
{
    const AnsweredCase& quit = GetParam();
    const PrivateDisplay display;
    ASSERT_TRUE(display.Ready()) << "Xvfb could not start";
    BlackBoxRun run;
    run.WriteFile("resource/scripts/hostile.lua", quit.script);
    std::vector<std::string> objects;
    for (int i = 0; i < quit.objects; ++i)
        objects.push_back(
            SceneObject("Hostile" + std::to_string(i), {"resource/scripts/hostile.lua"}));
    run.WriteFile("resource/scene/logo.scene", Scene(objects));
    if (quit.heldInput)
        run.HoldInput();
    run.Start();
    std::chrono::steady_clock::time_point asked;
    for (const Ask& ask : quit.asks) {
        ASSERT_TRUE(run.WaitForOutput(ask.after)) << run.Output();
        SendQuit(run, ask.quit);
        asked = std::chrono::steady_clock::now();
    }
    if (!quit.asks.empty()) {
        // The shutdown begins or the program ends.
        ASSERT_TRUE(run.WaitForOutput("Exiting Game Engine\n") || run.HasEnded()) << "no answer\n"
                                                                                  << run.Output();
        const auto answered = std::chrono::steady_clock::now() - asked;
        EXPECT_LT(answered, kAnswerSeconds)
            << std::chrono::duration<double>(answered).count() << " s\n"
            << run.Output();
    }
    ExpectAnswered(run, quit);
}

// A hook that says so, then runs the body.
std::string Looping(const std::string& body, const std::string& hook = "Update(dt)")
{
    return "function " + hook + "\n    Console.WriteLine(\"H looping\")\n" + body + "\nend\n";
}

const std::string kEndedBySigterm =
    "the engine is quitting (SIGTERM); the script was still running and was ended";

const std::string kNoAnswer = "[Engine] No answer to the quit (";
const std::string kStillRunning = ") within 5 seconds; still running: ";
const std::string kEndsWithItsCode = ". The program ends with exit code 3.\n";

// A finalizer that never returns; the garbage is made by the given code.
std::string LoopingFinalizer(const std::string& collect)
{
    return R"(
function Update(dt)
    local proxy = newproxy(true)
    getmetatable(proxy).__gc = function()
        Console.WriteLine("H looping")
        while true do end
    end
    proxy = nil
)" + collect +
           "\nend\n";
}

// The guard's error ends the inner loop; the handler it calls runs where no hook reaches.
const std::string kLoopingHandler = Looping(R"(
    xpcall(function() while true do end end, function(message)
        Console.WriteLine("H handler")
        while true do end
    end))");

const AnsweredCase kAnsweredCases[] = {
    {"FinalizerCollectedOnRequest",
     LoopingFinalizer("collectgarbage()"),
     1,
     {{"H looping\n", QuitBy::Term}},
     Answer::Report,
     {kNoAnswer + "SIGTERM" + kStillRunning +
      "a script's finalizer (defined in resource/scripts/hostile.lua:4)" + kEndsWithItsCode},
     0},
    {"FinalizerCollectedByAnAllocation",
     LoopingFinalizer("for i = 1, 1e7 do garbage = { i } end"),
     1,
     {{"H looping\n", QuitBy::Interrupt}},
     Answer::Report,
     {kNoAnswer + "SIGINT" + kStillRunning + "a script's finalizer"},
     0},
    {"ErrorHandlerOfTheGuardsError",
     kLoopingHandler,
     1,
     {{"H looping\n", QuitBy::WindowClose}},
     Answer::Report,
     {"H handler\n",
      kNoAnswer + "the window was closed" + kStillRunning + "the scripts' Update hooks"},
     0},
    {"ErrorHandlerOfTheScriptsOwnError",
     Looping("xpcall(error, function(message) while true do end end)"),
     1,
     {{"H looping\n", QuitBy::Term}},
     Answer::Shutdown,
     {"the engine is quitting (SIGTERM); the script was still running and was ended"},
     1},
    {"ForgedNameOfTheEnginesLoop",
     Looping("loadstring('while true do end', 'sweep')()"),
     1,
     {{"H looping\n", QuitBy::Term}},
     Answer::Shutdown,
     {"the engine is quitting (SIGTERM); the script was still running and was ended"},
     1},
    {"TwoHundredLoopingUpdates",
     Looping("while true do end"),
     200,
     {{"H looping\n", QuitBy::Term}},
     Answer::Shutdown,
     {"the engine is quitting (SIGTERM); the script was still running and was ended"},
     1},
    {"FortyLoopingUpdatesAndAWindowClose",
     Looping("while true do end"),
     40,
     {{"H looping\n", QuitBy::WindowClose}},
     Answer::Shutdown,
     {"the engine is quitting (the window was closed); the script was still running and was "
      "ended"},
     1},
    {"SigtermWhileAWindowCloseWaits",
     kLoopingHandler,
     1,
     {{"H looping\n", QuitBy::WindowClose}, {"H handler\n", QuitBy::Term}},
     Answer::SignalDeath,
     {"H handler\n"},
     0},
    {"BlockedInOneCall",
     // A pattern whose match takes longer than anyone waits, inside one call of the library.
     Looping(R"(string.find(string.rep("a", 400), string.rep("a*", 12) .. "b"))"),
     1,
     {{"H looping\n", QuitBy::Term}},
     Answer::Report,
     {kNoAnswer + "SIGTERM" + kStillRunning + "the scripts' Update hooks"},
     0},
    // The start pass ends with the first call the guard ends: the other objects' hooks never
    // run, so their loops do not each wait out the guard.
    {"FortyLoopingAwakes",
     Looping("while true do end", "Awake()"),
     40,
     {{"H looping\n", QuitBy::Term}},
     Answer::Shutdown,
     {"H looping\n", kEndedBySigterm, "Exiting Game Engine\n"},
     1},
    {"FortyLoopingStarts",
     Looping("while true do end", "Start()"),
     40,
     {{"H looping\n", QuitBy::Term}},
     Answer::Shutdown,
     {"H looping\n", kEndedBySigterm, "Exiting Game Engine\n"},
     1},
    {"FortyLoopingScriptFiles",
     "Console.WriteLine(\"H looping\")\nwhile true do end\n",
     40,
     {{"H looping\n", QuitBy::Term}},
     Answer::Shutdown,
     {"H looping\n", kEndedBySigterm, "Exiting Game Engine\n"},
     1},
    // A close while the engine's thread is blocked where it pumps no window messages.
    {"FinalizerLoopAndAWindowClose",
     LoopingFinalizer("collectgarbage()"),
     1,
     {{"H looping\n", QuitBy::WindowClose}},
     Answer::Report,
     {kNoAnswer + "the window was closed" + kStillRunning + "a script's finalizer"},
     0},
    {"BlockedReadAndAWindowClose",
     Looping("io.read()"),
     1,
     {{"H looping\n", QuitBy::WindowClose}},
     Answer::Report,
     {kNoAnswer + "the window was closed" + kStillRunning + "the scripts' Update hooks"},
     0,
     true},
    {"BacktrackingPatternAndAWindowClose",
     Looping(R"(string.find(string.rep("a", 400), string.rep("a*", 12) .. "b"))"),
     1,
     {{"H looping\n", QuitBy::WindowClose}},
     Answer::Report,
     {kNoAnswer + "the window was closed" + kStillRunning + "the scripts' Update hooks"},
     0},
    {"TidyingUpAfterItsOwnExitGame",
     // Asking to quit lets the pass run to its end, however long the hook works after it.
     R"(
function Update(dt)
    Engine.ExitGame()
    local sum = 0
    for i = 1, 3e8 do sum = sum + i % 7 end
    Console.WriteLine("H tidied " .. sum)
end
)",
     1,
     {},
     Answer::Shutdown,
     {"H tidied 900000003\n"},
     0},
    {"LoopingAfterItsOwnExitGameEndedBySigterm",
     R"(
function Update(dt)
    Engine.ExitGame()
    Console.WriteLine("H looping")
    while true do end
end
)",
     1,
     {{"H looping\n", QuitBy::Term}},
     Answer::Shutdown,
     {"the engine is quitting (SIGTERM); the script was still running and was ended"},
     1},
};

INSTANTIATE_TEST_SUITE_P(Hostile, QuitAnsweredTest, ::testing::ValuesIn(kAnsweredCases),
                         AnsweredCaseName);

} // namespace
} // namespace Vessin
