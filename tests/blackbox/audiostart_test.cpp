#include "blackbox/blackboxrun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace Vessin {
namespace {

// With no sound output and a corrupt sound file the start goes on: the file is named and left
// out, the shipped sounds load, and the run ends cleanly.
TEST(AudioStartTest, NoOutputAndACorruptFileDoNotStopTheGame)
{
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    const std::string savedDriver = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    BlackBoxRun run;
    run.WriteFile("resource/sounds/broken.wav", "RIFF....WAVEfmt nothing useful");
    run.Start();
    if (savedDriver.empty())
        unsetenv("SDL_AUDIODRIVER");
    else
        setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);

    ASSERT_TRUE(run.WaitForOutput("[Engine] Hardware Threads Supported : ")) << run.Output();
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(), 0) << run.Output();
    const std::string output = run.Output();
    EXPECT_NE(output.find("[Audio] No sound output"), std::string::npos) << output;
    EXPECT_NE(output.find("Audio: Loading Sound file: brokenfailed\n"), std::string::npos)
        << output;
    EXPECT_NE(output.find("resource/sounds/broken.wav"), std::string::npos) << output;
    EXPECT_EQ(output.find("Loading Sound file: bump"), std::string::npos) << output;
    EXPECT_EQ(output.find("Loading Sound file: logo_theme"), std::string::npos) << output;
}

} // namespace
} // namespace Vessin
