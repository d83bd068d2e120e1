/*
 * Runs the shipped game as a separate process through BlackBoxRun and checks its captured log text
 * for expected messages, their order and the absence of error tags. Some tests first overwrite the
 * start scene file to make the run hit a missing-camera or parse-error path. Long-running tests
 * follow the order Start, WaitForOutput, Signal(SIGTERM), Wait, then Output.
 */
#include "blackbox/blackboxrun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace Vessin {
namespace {

TEST(LogoSceneTest, ShippedStartSceneLoadsWithoutErrors)
{
    BlackBoxRun run;
    const std::string out = run.RunUntilStartedThenStop();
    const std::size_t init = out.find("[Prefab Resource Manager] Init.\n");
    // The shipped game's one prefab, the title scene's sentry.
    const std::size_t found = out.find("[Prefab Resource Manager] Prefabs Found : 1\n");
    ASSERT_NE(init, std::string::npos) << out;
    // Order is checked by comparing the offsets that find returns in the same output string.
    EXPECT_LT(init, found) << out;
    EXPECT_LT(found, out.find("[Scene Manager] Initialize!\n")) << out;
    // The parse-error test below shows this tag on a corrupted scene, so any match here means the
    // shipped scene had a load problem.
    EXPECT_EQ(out.find("[Serialization]"), std::string::npos) << out;
    EXPECT_EQ(out.find("[Scene] Default Camera not found in this scene!"), std::string::npos)
        << "the shipped scene has its own camera\n"
        << out;
    EXPECT_NE(out.find("[Scene Manager] Shutdown\n"), std::string::npos) << out;
}

TEST(LogoSceneTest, ShippedLogoFadesInAndMovesOnToTheTitle)
{
    BlackBoxRun run;
    run.Start();
    EXPECT_TRUE(run.WaitForOutput("[Title] Welcome to Vessin\n")) << run.Output();
    // The game is stopped with SIGTERM once the title appears, and the exit code of 0 below
    // requires that stop to end as a normal exit.
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(), 0) << run.Output();
    const std::string out = run.Output();
    const std::vector<std::string> lines = {"[Logo] Fading in\n",
                                            "[Logo] Faded in 0%\n",
                                            "[Logo] Faded in 50%\n",
                                            "[Logo] Faded in 100%\n",
                                            "[Logo] Moving on to the title\n",
                                            "[Title] Welcome to Vessin\n"};
    // Each search starts at the offset of the previous match, so the lines must appear in this
    // order; if "Faded in 50%" is at offset 120, the search for "Faded in 100%" starts at 120.
    std::size_t at = 0;
    for (const std::string& line : lines) {
        at = out.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << out;
    }
    // Checked over the whole run, including output printed after the title message.
    EXPECT_EQ(out.find("[Lua Script]"), std::string::npos) << out;
    EXPECT_EQ(out.find("SCRIPT:"), std::string::npos) << out;
}

TEST(LogoSceneTest, ShippedGameGoesOnToThePhysicsSceneWhereBodiesBump)
{
    BlackBoxRun run;
    run.Start();
    // Only the prefix is matched, so the second object's number can be anything.
    EXPECT_TRUE(run.WaitForOutput("[Physics] Bump: objects 1 and ")) << run.Output();
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(), 0) << run.Output();
    const std::string out = run.Output();
    EXPECT_LT(out.find("[Title] Moving on to the physics scene\n"),
              out.find("[Physics] Bodies falling\n"))
        << out;
    // The logo's music and the floor's bump are both in the sound table.
    EXPECT_EQ(out.find("Unable to find sound"), std::string::npos) << out;
    EXPECT_EQ(out.find("SCRIPT:"), std::string::npos) << out;
}

TEST(LogoSceneTest, StartSceneWithoutCameraIsLoadedAndGivenOne)
{
    BlackBoxRun run;
    // The replacement start scene has one object with null components, so it has no camera.
    run.WriteFile("resource/scene/logo.scene",
                  R"({"Scene": [{"Name": "Logo", "Tag": "", "Prefab": "", "Components": null}]})");
    const std::string out = run.RunUntilStartedThenStop();
    // All three messages are joined into one search string, so they must appear back to back.
    EXPECT_NE(out.find("[Scene] Default Camera not found in this scene!\n"
                       "[Scene] A scene must have at least one usable camera!\n"
                       "[Scene] Adding a default camera for this scene!\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("[Serialization]"), std::string::npos) << out;
}

TEST(LogoSceneTest, BrokenStartSceneIsReportedAndTheRunStillEndsCleanly)
{
    BlackBoxRun run;
    // The JSON is cut off partway through, so parsing the file must fail.
    run.WriteFile("resource/scene/logo.scene", R"({"Scene": [{"Name": )");
    const std::string out = run.RunUntilStartedThenStop();
    EXPECT_NE(out.find("[Serialization][ERROR] JSON Parse Error! File is Invalid or Corrupted!\n"
                       "File is : resource/scene/logo.scene\n"
                       "\tException Message:\n"),
              std::string::npos)
        << out;
    // Shutdown must still be logged after the parse error.
    EXPECT_NE(out.find("[Scene Manager] Shutdown\n"), std::string::npos) << out;
}

} // namespace
} // namespace Vessin
