// Scripts that try the edges of what the engine lets them reach: the GUI library's own windows, its
// window limit, deep coroutines, files and native code; and logs and settings linked out of the
// game folder.
#include "blackbox/blackboxrun.h"
#include "blackbox/scriptscene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Vessin {
namespace {

struct SandboxCase {
    const char* name;
    std::string script;
    // What the run must print, in this order.
    std::vector<std::string> lines;
    // Links placed in the game folder: (path, target).
    std::vector<std::pair<std::string, std::string>> links = {};
};

void PrintTo(const SandboxCase& sandbox, std::ostream* out)
{
    *out << sandbox.name;
}

class ScriptSandboxTest : public ::testing::TestWithParam<SandboxCase> {};

// The script does its worst, prints what it met and ends the run; the engine shuts down normally
// with exit code 0 and no sanitizer report.
TEST_P(ScriptSandboxTest, TheScriptMeetsTheEdgeAndTheEngineEndsNormally)
{
    const SandboxCase& sandbox = GetParam();
    BlackBoxRun run;
    run.WriteFile("resource/scripts/sandbox.lua", sandbox.script);
    run.WriteFile("resource/scripts/reachable.lua", FixtureScript("reachable.lua"));
    run.WriteFile("resource/scene/logo.scene",
                  Scene({SceneObject("Sandbox", {"resource/scripts/sandbox.lua"})}));
    for (const auto& [path, target] : sandbox.links) {
        std::filesystem::create_directories((run.GameDir() / path).parent_path());
        std::filesystem::create_symlink(target, run.GameDir() / path);
    }
    const std::string out = RunScripts(run);
    std::size_t at = 0;
    for (const std::string& line : sandbox.lines) {
        const std::size_t found = out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing, in order: " << line << "\n" << out;
        at = found + line.size();
    }
    EXPECT_NE(out.find("[Scene Manager] Shutdown", at), std::string::npos) << out;
    for (const char* report : {"Sanitizer", ": runtime error:", "PANIC"})
        EXPECT_EQ(out.find(report), std::string::npos) << report << "\n" << out;
}

const SandboxCase kCases[] = {
    {"WindowWithTheMainMenuBarsId",
     // "probe1be0c" hashes as "##MainMenuBar" does; the menu bar drawn after it still works.
     R"(
local steps = 0
function Update(dt)
    steps = steps + 1
    Console.WriteLine("H " .. select(2, pcall(ImGui_TEST_BEGIN, "probe1be0c")))
    if ImGuiMainMenu.ImGui_BEGIN_MAINMENU_BAR() then ImGuiMainMenu.ImGui_END_MAINMENU_BAR() end
    if steps == 3 then Engine.ExitGame() end
end
)",
     {"ImGui_TEST_BEGIN: \"probe1be0c\" names one of the GUI's own windows\n",
      "ImGui_TEST_BEGIN: \"probe1be0c\" names one of the GUI's own windows\n"}},
    {"NewWindowNamesUpToTheLibrarysLimit",
     R"(
local made = 0
function Update(dt)
    for i = 1, 2000 do
        made = made + 1
        local ok, message = pcall(ImGui_TEST_BEGIN, "Score " .. made)
        if not ok then
            Console.WriteLine("H " .. message)
            Engine.ExitGame()
            return
        end
        ImGui_TEST_END()
    end
end
)",
     {"\" would be window 32513 of the GUI, which keeps every window it made"}},
    {"DeepCoroutines",
     // A recursive generator deeper than the old bound of 200, and a runaway that meets the bound.
     R"(
local function count(depth)
    if depth == 0 then coroutine.yield(0) return end
    for value in coroutine.wrap(function() count(depth - 1) end) do coroutine.yield(value + 1) end
end
local function deeper() return coroutine.wrap(deeper)() end
function Update(dt)
    Console.WriteLine("H generated " .. coroutine.wrap(function() count(5000) end)())
    Console.WriteLine("H " .. select(2, pcall(deeper)))
    Engine.ExitGame()
end
)",
     {"H generated 5000\n", "coroutines nested more than 10000 deep\n"}},
    {"ALogLinkedToTheStandardOutputIsNotFollowed",
     // A link to /dev/stdout looks the same as one to a user's file; the console has the lines.
     R"(
function Update(dt)
    Engine.ExitGame()
    local missing = nil
    return missing.field
end
)",
     {"SCRIPT: runtime error\n", "[Engine][Log] temp/script_errors.log: outside the game folder; "
                                 "its lines are not written.\n"},
     {{"temp/script_errors.log", "/dev/stdout"}}},
    {"FilesAndNativeCode",
     R"(
function Update(dt)
    Console.WriteLine("H " .. select(2, io.open("/proc/self/mem", "r+b")))
    Console.WriteLine("H " .. select(2, io.open("/tmp/vessin_sandbox_escape", "w")))
    Console.WriteLine("H " .. select(2, io.open("escape/x", "w")))
    local file = io.open("highscore.txt", "w") file:write(4200) file:close()
    Console.WriteLine("H high score " .. io.open("highscore.txt"):read("*n"))
    dofile("resource/scripts/reachable.lua")
    Console.WriteLine("H findings [" .. ReachableFindings() .. "]")
    Engine.ExitGame()
end
)",
     {"H /proc/self/mem: outside the game folder\n",
      "H /tmp/vessin_sandbox_escape: outside the game folder\n",
      "H escape/x: outside the game folder\n", "H high score 4200\n", "H findings []\n"},
     {{"escape", "/tmp"}}},
};

std::string CaseName(const ::testing::TestParamInfo<SandboxCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Sandbox, ScriptSandboxTest, ::testing::ValuesIn(kCases), CaseName);

// A game ships links leading out of its folder where the engine writes: a script error and the
// sound settings are refused with the path named, and nothing outside is created or changed.
struct LinkedOutCase {
    const char* name;
    // Links placed in the game folder: (path, target below the folder "outside" beside it).
    std::vector<std::pair<std::string, std::string>> links;
    std::vector<std::string> lines;
};

void PrintTo(const LinkedOutCase& linked, std::ostream* out)
{
    *out << linked.name;
}

class LinkedOutTest : public ::testing::TestWithParam<LinkedOutCase> {};

TEST_P(LinkedOutTest, NothingOutsideChanges)
{
    const LinkedOutCase& linked = GetParam();
    BlackBoxRun run;
    const std::filesystem::path outside = run.GameDir().parent_path() / "outside";
    std::filesystem::create_directories(outside / "config");
    std::ofstream(outside / "bashrc") << "export PS1='$ '\n";
    for (const auto& [path, target] : linked.links) {
        std::filesystem::create_directories((run.GameDir() / path).parent_path());
        std::filesystem::remove_all(run.GameDir() / path);
        std::filesystem::create_symlink(outside / target, run.GameDir() / path);
    }
    run.WriteFile("resource/scripts/sandbox.lua", R"(
function Update(dt)
    Engine.ExitGame()
    Audio:SaveSoundConfig()
    error("echo owned >> ~/.bashrc\n")
end
)");
    run.WriteFile("resource/scene/logo.scene",
                  Scene({SceneObject("Sandbox", {"resource/scripts/sandbox.lua"})}));
    const std::string out = RunScripts(run);
    for (const std::string& line : linked.lines)
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    EXPECT_EQ(ReadWholeFile(outside / "bashrc"), "export PS1='$ '\n");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(outside))
        left.push_back(entry.path().lexically_relative(outside).string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"bashrc", "config"}));
}

const LinkedOutCase kLinkedOut[] = {
    {"TheLogAndTheSettingsFileLinkedOut",
     {{"temp/script_errors.log", "bashrc"}, {"config/audio_config.json", "bashrc"}},
     {"[Engine][Log] temp/script_errors.log: outside the game folder; its lines are not "
      "written.\n",
      "[Serialization][ERROR] Could not save config/audio_config.json : outside the game "
      "folder\n"}},
    {"TheLogsFolderLinkedOut",
     {{"temp", "."}},
     {"[Engine][Log] temp/script_errors.log: outside the game folder; its lines are not "
      "written.\n"}},
};

INSTANTIATE_TEST_SUITE_P(Sandbox, LinkedOutTest, ::testing::ValuesIn(kLinkedOut),
                         [](const ::testing::TestParamInfo<LinkedOutCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace Vessin
