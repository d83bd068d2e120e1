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
}

} // namespace
} // namespace Vessin
