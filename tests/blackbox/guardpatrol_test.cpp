/*
 * Runs the shipped game until a patrol heads back west, quits with SIGTERM and checks that, after
 * the title's welcome line, "Heading for East", "Reached East" and "Heading for West" follow in
 * that order. It also checks that no line holds "SCRIPT:" and that at least two patrols started
 * eastwards.
 */
#include "blackbox/blackboxrun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace Vessin {
namespace {

TEST(GuardPatrolTest, TheTitleScenesGuardWalksEastRestsAndTurnsBack)
{
    BlackBoxRun run;
    run.Start();
    EXPECT_TRUE(run.WaitForOutput("[Patrol] Heading for West\n")) << run.Output();
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(), 0) << run.Output();
    const std::string out = run.Output();
    std::size_t at = out.find("[Title] Welcome to Vessin\n");
    for (const char* line : {"[Patrol] Heading for East\n", "[Patrol] Reached East\n",
                             "[Patrol] Heading for West\n"}) {
        const std::size_t next = out.find(line, at);
        ASSERT_NE(next, std::string::npos) << line << out;
        at = next;
    }
    EXPECT_EQ(out.find("SCRIPT:"), std::string::npos) << out;
    // The sentry the title script spawns from its prefab runs a state machine of its own.
    int starts = 0;
    // Each search resumes one past the last hit, so every occurrence counts once; a count of two
    // or more shows both the placed guard and the spawned sentry started.
    for (std::size_t next = out.find("[Patrol] Heading for East\n"); next != std::string::npos;
         next = out.find("[Patrol] Heading for East\n", next + 1))
        ++starts;
    EXPECT_GE(starts, 2) << "the placed guard and the spawned sentry\n" << out;
}

} // namespace
} // namespace Vessin
