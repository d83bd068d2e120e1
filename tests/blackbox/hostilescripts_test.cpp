#include "blackbox/blackboxrun.h"
#include "blackbox/scriptscene.h"

#include <gtest/gtest.h>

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

struct HostileCase {
    const char* name;
    std::string script;
    // What the run must print, in this order, before the neighbour's last update.
    std::vector<std::string> lines;
};

void PrintTo(const HostileCase& hostile, std::ostream* out)
{
    *out << hostile.name;
}

class HostileScriptTest : public ::testing::TestWithParam<HostileCase> {};

// Each hostile script runs beside the neighbour: the run prints the hostile script's own error
// lines, the neighbour and its state machine go on updating after them, and the engine ends
// normally without a sanitizer report.
TEST_P(HostileScriptTest, ItsOwnErrorIsReportedAndTheOthersGoOn)
{
    const HostileCase& hostile = GetParam();
    BlackBoxRun run;
    run.WriteFile("resource/scripts/hostile.lua", hostile.script);
    run.WriteFile("resource/scripts/steady.lua", kSteady);
    run.WriteFile("resource/scripts/steadystate.lua", kSteadyState);
    run.WriteFile("resource/prefabs/strict.prefab",
                  SceneObject("strict", {"resource/scripts/hostile.lua"}));
    run.WriteFile(
        "resource/scene/logo.scene",
        Scene({SceneObject("Hostile", {"resource/scripts/hostile.lua"}), SteadyObject()}));
    const std::string out = RunScripts(run);

    std::size_t at = 0;
    for (const std::string& line : hostile.lines) {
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

INSTANTIATE_TEST_SUITE_P(Hostile, HostileScriptTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace Vessin
