/*
 * Two black-box tests write Lua fixture scripts and scene files into a run's game folder, start
 * the engine through RunScripts, and compare the output lines picked out by a prefix with exact
 * expected lists. The first covers values, tables and game objects as scripts see them: the "W "
 * and "O " lines, plus the engine's own warnings for refused component changes. The second covers
 * world changes made through the factory and scene manager across passes: a prefab instantiated
 * twice, an object removed at once, another removed after a delay, and a scene change. Each test
 * writes every script before the scene that names it, and both scenes go in
 * resource/scene/logo.scene.
 */
#include "blackbox/blackboxrun.h"
#include "blackbox/scriptscene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vessin {
namespace {

// Places the fixture scripts in the game folder copy under resource/scripts/.
void WriteScripts(const BlackBoxRun& run, const std::vector<std::string>& names)
{
    // Each name serves as both the fixture's key and the file name, so the paths built by Script
    // below match what is written here; a name given twice writes the same path twice.
    for (const std::string& name : names)
        run.WriteFile("resource/scripts/" + name, FixtureScript(name));
}

// Builds the same path WriteScripts writes to, so a scene entry points at a written file;
// "values.lua" gives "resource/scripts/values.lua".
std::string Script(const std::string& name)
{
    return "resource/scripts/" + name;
}

TEST(WorldScriptsTest, ValuesTablesAndObjectsBehaveAsScriptsSeeThem)
{
    BlackBoxRun run;
    // checks.lua is written although no scene object here names it.
    WriteScripts(run, {"checks.lua", "values.lua", "objects.lua"});
    // The "W " and "O " prefixes of the expected lines below match these two object names.
    run.WriteFile("resource/scene/logo.scene", Scene({SceneObject("W", {Script("values.lua")}),
                                                      SceneObject("O", {Script("objects.lua")})}));
    const std::string out = RunScripts(run);
    // The expected failure lines end with "false" and then this sol message, so the text must
    // match word for word; it is used for both the "new bad" and "mul bad" lines.
    const std::string noMatch = "false sol: no matching function call takes this number of "
                                "arguments and the specified types";
    // Shared by the attempted writes to the types and keys tables.
    const std::string readOnly = "false sol: cannot modify the elements of an enumeration table";
    // The vector comparison is exact, so the matched lines must agree in count, order and text;
    // any extra "W " line fails the test.
    EXPECT_EQ(LinesStartingWith(out, {"W "}),
              (std::vector<std::string>{
                  "W keys 65 4 90 105 111 nil",
                  "W pad 0 10 13",
                  "W types 0 5 6 8 nil",
                  "W write types " + readOnly,
                  "W write keys " + readOnly,
                  "W after write 3 nil nil",
                  "W IsInRange true false",
                  "W Equal true true false",
                  "W Lerp 3 4 2 { 2, 0, 0 }",
                  "W ops 11 -2 { 4, 6, 0 } { 2, 2, 0 } { -1, -2, -0 }",
                  "W scale { 2, 4, 0 } { 2, 4, 0 } { 0.5, 1, 0 }",
                  "W cross { 4, -2, 0 } { -4, 2, 0 }",
                  "W operands { 1, 2, 0 } { 3, 4, 0 } true false",
                  "W new { 0, 0, 0 } { 1, 2, 3 } { 1, 2, 0 } { 4, 5, 6 } -0.000 1.000 0.000",
                  "W new bad " + noMatch,
                  "W mul bad " + noMatch,
                  "W in place { 3, 10, 0 } true { 6, 20, 0 } { 3, 4, 0 }",
                  "W copies { 3, 4, 0 } { 99, 3, 0 } { 0.6, 0.8, 0 } 5",
                  "W angles 90.000 90.000 6.283 1.571",
                  "W moves { 1.2, 1.6, 0 } { 1, -1, 0 } -0.000 1.000 0.000",
                  "W Vector2 0 0 2",
                  "W v3 ops 4.000 4.000 4.000 | -2.000 0.000 2.000 | 2.000 4.000 6.000 | 2.000 "
                  "4.000 6.000 | 0.500 1.000 1.500 | -1.000 -2.000 -3.000",
                  "W v3 new 0.000 0.000 0.000 | 1.000 2.000 0.000 | 1.000 2.000 3.000 | 7.000 "
                  "8.000 9.000 | 123",
                  "W v3 static true 5.000 2.000 -1.000 90.000 10 0.000 0.000 1.000",
                  "W v3 magnitude 5 5 25",
                  "W v3 scale 2.000 4.000 0.000 true",
                  "W v3 smooth true true 10.000",
                  "W v4 0000 1235 true 2.5",
                  "W identity true 1.000 2.000 3.000",
                  "W euler 0.000 1.000 0.000 | 0.000 -0.000 90.000",
                  "W eulerAngles 0.000 -0.000 45.000 | 0.000 -0.000 45.000 | 0.000 -0.000 22.500",
                  "W timer 0.25 0.5 0.75 1 1 true true",
                  "W timer left -0.5 2.5 false",
                  "W timer reset 0 3 0",
                  "W lerp 4 8 12 12 true 0",
                  "W lerp idle { 0, 0, 0 }",
                  "W lerp vector { 3, 4, 0 } { 3, 4, 0 } true",
                  "W lerp set end { 3, -1, 0 } { 3, 0, 0 } 5",
                  "W input false false false 0",
                  "W pad state false false false 0 { 0, 0, 0 } 0 nil",
                  "W mouse 5 number",
                  "W key nil false bad argument #2 to '?' (integer expected, got nil)",
              }))
        << out;
    // The standard library's out-of-range text for a std::bitset position, expected twice on the
    // add line and once on the remove line.
    const std::string bitset = "false invalid bitset<N> position";
    // The engine's warnings for these calls are checked separately below, in the order the script
    // made them.
    EXPECT_EQ(LinesStartingWith(out, {"O "}),
              (std::vector<std::string>{
                  "O object 1 Renamed Tagged true",
                  "O transform true nil nil nil nil nil nil",
                  "O scripts true true nil",
                  "O add true " + bitset + " " + bitset,
                  "O remove nil " + bitset,
                  "O family nil nil nil nil",
                  "O component false 0 true true",
                  "O free object -1 nil nil nil nil nil",
                  "O factory nil nil nil true -1",
                  "O forward { 1, 0, 0 } 0.000 0.000 -1.000 0.000 1.000 0.000 1.000 0.000 0.000",
                  "O forward turned -0.000 1.000 0.000",
                  "O forward set -0.000 1.000 0.000",
                  "O forward unit 1.000 { 0, 0, 0 }",
                  "O translate 2.000 4.000 6.000 | 10.000 0.000 { 2, 4, 6 }",
                  "O references 7.000 4.000 6.000 | 1.000 3.000 1.000 | 7.000 4.000 6.000",
                  "O rotation 30.000 30.000",
                  "O orientation 60.000",
                  "O look 0.000 -10.000 0.000 -1.000 0.000",
                  "O look all -0.707 0.707 0.000",
                  "O look y 30.000",
                  "O move 1.200 1.600 0.000 | 3.000 4.000 0.000",
                  "O turns -90.000 -0.000",
                  "O equal true false",
                  "O parented 3.000 0.000 0.000 | -7.000 0.000 0.000 true true true",
                  "O world 11.000 0.000 0.000 | -10.000 0.000 0.000",
                  "O no cycle nil nil",
                  "O free true nil",
                  "O unparented 11.000 0.000 0.000 | 11.000 0.000 0.000 nil nil nil",
              }))
        << out;
    // The engine's own lines for the refused component changes, in the order the script asked.
    EXPECT_EQ(LinesStartingWith(out, {"[Factory][WARNING]", "[GameObject]"}),
              (std::vector<std::string>{
                  "[Factory][WARNING] Attempted to add component that already exists.",
                  "[GameObject] AddComponent(COMPONENT_TYPES type) : Invalid Type",
                  "[Factory][WARNING] Attempted to remove component that dont exist.",
                  "[Factory][WARNING] Attempted to remove component that dont exist.",
              }))
        << out;
}

// The "P " lines come from the prefab's script and the "D " lines from Driver's; Victim and Timed
// run the same counter script, so their lines differ only in the object-name prefix.
TEST(WorldScriptsTest, FactoryAndSceneManagerChangeTheWorldBetweenPasses)
{
    BlackBoxRun run;
    // crate.lua belongs to the prefab and second.lua to the second scene, so neither runs until
    // the driver instantiates the prefab or changes the scene.
    WriteScripts(run, {"driver.lua", "counter.lua", "crate.lua", "second.lua"});
    // The prefab file holds a single object rather than a scene wrapper, as SceneObject is passed
    // directly without Scene.
    run.WriteFile("resource/prefabs/Crate.prefab", SceneObject("Crate", {Script("crate.lua")}));
    run.WriteFile("resource/scene/second.scene",
                  Scene({SceneObject("Second", {Script("second.lua")})}));
    // Victim, Timed and Driver all start in the first scene; the expected lists show Victim's
    // lines stopping after pass 2 and Timed's after pass 3.
    run.WriteFile("resource/scene/logo.scene",
                  Scene({SceneObject("Victim", {Script("counter.lua")}),
                         SceneObject("Timed", {Script("counter.lua")}),
                         SceneObject("Driver", {Script("driver.lua")})}));
    // All three lists come from this one output, so their relative order is never checked, only
    // the order within each prefix group.
    const std::string out = RunScripts(run);
    // Awake and Start of an instantiated prefab run inside Instantiate, before it is placed.
    EXPECT_EQ(LinesStartingWith(out, {"P ", "D "}), (std::vector<std::string>{
                                                        "P Awake Crate",
                                                        "P Start 0",
                                                        "D instantiated Crate",
                                                        "P Awake Crate",
                                                        "P Start 0",
                                                        "D placed 5 6 90.000",
                                                        "D queued in pass 1",
                                                        "P Update",
                                                        "P Update",
                                                        "D removed victim true at 2 Victim",
                                                        "D still Victim at 2",
                                                    }))
        << out;
    // A removed object's hooks stop at once; a timed removal of 0.05 s lands in the third factory
    // update after the call, at the end of pass 3.
    EXPECT_EQ(LinesStartingWith(out, {"Victim ", "Timed "}), (std::vector<std::string>{
                                                                 "Victim pass 1",
                                                                 "Timed pass 1",
                                                                 "Victim pass 2",
                                                                 "Timed pass 2",
                                                                 "Timed pass 3",
                                                             }))
        << out;
    // Asked for on every step of a pass, the scene is loaded once, and the old objects are gone.
    EXPECT_EQ(LinesStartingWith(out, {"S "}), (std::vector<std::string>{"S Start nil"})) << out;
}

} // namespace
} // namespace Vessin
