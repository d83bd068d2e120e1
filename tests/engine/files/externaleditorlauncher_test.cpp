/*
 * Checks how ExternalEditorLauncher finds and starts an editor, with FakeSpawner in place of the
 * real process spawner. The fake answers FindExecutable from its programs map and records each
 * Spawn call in started, returning canStart. Tests can therefore choose which programs exist and
 * inspect the exact program and argument list. Each test builds a launcher on a spawner and runs
 * Probe first, so the launcher knows its editors, before calling OpenFile and comparing what was
 * spawned.
 */
#include "engine/files/externaleditorlauncher.h"
#include "platform/processspawner.h"

#include <gtest/gtest.h>

#include <map>

namespace Vessin {
namespace {

class FakeSpawner : public ProcessSpawner {
public:
    // Maps an executable name to the full path FindExecutable reports; a name absent here counts
    // as not installed.
    std::map<std::string, std::string> programs;
    bool canStart = true;
    std::vector<std::pair<std::string, std::vector<std::string>>> started;

    // An empty string stands for a program that could not be found.
    std::string FindExecutable(const std::string& name) override
    {
        auto it = programs.find(name);
        return it == programs.end() ? "" : it->second;
    }
    bool Spawn(const std::string& program, const std::vector<std::string>& arguments) override
    {
        // The call is recorded before answering, so a start that fails still shows in started.
        started.emplace_back(program, arguments);
        return canStart;
    }
};

// Returns what Probe printed, so a test can compare its report line by line.
std::string Probe(ExternalEditorLauncher& launcher)
{
    ::testing::internal::CaptureStdout();
    launcher.Probe();
    return ::testing::internal::GetCapturedStdout();
}

TEST(ExternalEditorLauncher, ProbePrintsTheFallbackThenThePreferredEditor)
{
    FakeSpawner spawner;
    // Both kate and mousepad are present; expecting kate shows that the first match in the
    // launcher's own list wins and later ones go unreported.
    spawner.programs = {{"xdg-open", "/usr/bin/xdg-open"},
                        {"kate", "/usr/bin/kate"},
                        {"mousepad", "/usr/bin/mousepad"}};
    ExternalEditorLauncher launcher(spawner);
    EXPECT_EQ(Probe(launcher), "[Engine][Launcher] Successfully Found : xdg-open\n"
                               "[Engine][Launcher] Successfully Found : kate\n");
    EXPECT_TRUE(launcher.preferredFound);
    EXPECT_EQ(launcher.preferred, "kate");

    FakeSpawner none;
    ExternalEditorLauncher nothing(none);
    // With nothing installed, the fallback gets its own line and the whole preferred list is
    // reported missing on a second one.
    EXPECT_EQ(Probe(nothing), "[Engine][Launcher] xdg-open NOT Found !\n"
                              "[Engine][Launcher] code, gnome-text-editor, gedit, kate, mousepad, "
                              "xed, pluma, geany NOT Found !\n");
    EXPECT_FALSE(nothing.preferredFound);
}

TEST(ExternalEditorLauncher, OpenFileStartsThePreferredEditorElseTheFallback)
{
    const struct {
        const char* what;
        std::map<std::string, std::string> programs;
        const char* path;
        std::vector<std::string> program; // empty: nothing is started
    } cases[] = {
        {"preferred",
         {{"xdg-open", "/bin/xdg-open"}, {"gedit", "/usr/bin/gedit"}},
         "resource/a.lua",
         {"/usr/bin/gedit", "gedit", "resource/a.lua"}},
        {"fallback only",
         {{"xdg-open", "/bin/xdg-open"}},
         "/game/resource/a.lua",
         {"/bin/xdg-open", "xdg-open", "/game/resource/a.lua"}},
        {"preferred without fallback",
         {{"code", "/snap/bin/code"}},
         "a.lua",
         {"/snap/bin/code", "code", "a.lua"}},
        {"a leading '-' is no option",
         {{"gedit", "/usr/bin/gedit"}},
         "-rf.lua",
         {"/usr/bin/gedit", "gedit", "./-rf.lua"}},
        {"shell syntax stays one argument",
         {{"gedit", "/usr/bin/gedit"}},
         "a.lua; rm -rf ~",
         {"/usr/bin/gedit", "gedit", "a.lua; rm -rf ~"}},
        {"no editor at all", {}, "a.lua", {}},
        {"empty path", {{"gedit", "/usr/bin/gedit"}}, "", {}},
    };
    // Each case gets a fresh spawner and launcher, and Probe runs before OpenFile because OpenFile
    // uses what Probe found.
    for (const auto& c : cases) {
        FakeSpawner spawner;
        spawner.programs = c.programs;
        ExternalEditorLauncher launcher(spawner);
        Probe(launcher);
        bool opened = launcher.OpenFile(c.path);
        EXPECT_EQ(opened, !c.program.empty()) << c.what;
        if (c.program.empty()) {
            EXPECT_TRUE(spawner.started.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(spawner.started.size(), 1u) << c.what;
        // Prepends the program path to the arguments so the whole call compares as one vector,
        // e.g. {"/usr/bin/gedit", "gedit", "./-rf.lua"}, where the editor name is the first
        // argument.
        std::vector<std::string> call = spawner.started[0].second;
        call.insert(call.begin(), spawner.started[0].first);
        EXPECT_EQ(call, c.program) << c.what;
    }
}

TEST(ExternalEditorLauncher, OpenFileReportsAFailedStart)
{
    FakeSpawner spawner;
    spawner.programs = {{"gedit", "/usr/bin/gedit"}};
    spawner.canStart = false;
    ExternalEditorLauncher launcher(spawner);
    Probe(launcher);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(launcher.OpenFile("a.lua"));
    // A failed start makes OpenFile return false without printing anything.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

} // namespace
} // namespace Vessin
