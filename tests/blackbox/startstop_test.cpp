#include "blackbox/blackboxrun.h"

#include <gtest/gtest.h>

#include <csignal>

namespace Vessin {
namespace {

// The lines must appear in this order in the output.
void ExpectInOrder(const std::string& output, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines) {
        size_t found = output.find(line + "\n", at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n"
                                            << output;
        at = found + line.size();
    }
}

TEST(StartStopTest, TermSignalShutsDownCleanly)
{
    BlackBoxRun run;
    run.Start();
    ASSERT_TRUE(run.WaitForOutput("[Engine] Hardware Threads Supported : ")) << run.Output();
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(), 0) << run.Output();
    ExpectInOrder(run.Output(), {
                                    "[Engine] Initializing Game Engine",
                                    "[App] Initializing !",
                                    "[App][Config] Config File Found !",
                                    "[Time] Initializing Time System",
                                    "[Scene Manager] Initialize!",
                                    "Exiting Game Engine",
                                    "[Time] Shutdown Time System",
                                    "[Factory] Shutdown",
                                    "[Factory][Prefab Resource Manager] Shutdown.",
                                    "[Scene Manager] Shutdown",
                                });
}

TEST(StartStopTest, InterruptAlsoShutsDownCleanly)
{
    BlackBoxRun run;
    run.Start({"--editor"});
    ASSERT_TRUE(run.WaitForOutput("[Engine] Hardware Threads Supported : ")) << run.Output();
    run.Signal(SIGINT);
    EXPECT_EQ(run.Wait(), 0) << run.Output();
    EXPECT_NE(run.Output().find("[Scene Manager] Shutdown\n"), std::string::npos);
}

} // namespace
} // namespace Vessin
