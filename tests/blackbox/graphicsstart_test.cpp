/*
 * Starts the shipped game, waits until the engine reports its thread count and the logo has faded
 * in halfway, quits it with SIGTERM and then checks the whole output. The graphics start-up phases
 * must show in the listed order, no line may speak of an error, a failure or "cannot" in any
 * letter case, exactly ten lines must report a linked shader program, and no engine log may have
 * been written under temp.
 */
#include "blackbox/blackboxrun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <sstream>

namespace Vessin {
namespace {

// A line that reports a failure, whatever its tag.
bool IsErrorLine(std::string line)
{
    // The line is a copy taken by value, so lowering it in place lets "ERROR", "Failed" and
    // "Cannot" all match the lower-case words below.
    std::transform(line.begin(), line.end(), line.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return line.find("error") != std::string::npos || line.find("fail") != std::string::npos ||
           line.find("cannot") != std::string::npos;
}

TEST(GraphicsStartTest, ShippedGameStartsItsRendererWithoutAnError)
{
    BlackBoxRun run;
    run.Start();
    ASSERT_TRUE(run.WaitForOutput("[Engine] Hardware Threads Supported : ")) << run.Output();
    // Frames with the GUI on top before the end: the logo's fade has run for several passes.
    ASSERT_TRUE(run.WaitForOutput("[Logo] Faded in 50%\n")) << run.Output();
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(), 0) << run.Output();
    const std::string output = run.Output();

    const std::vector<std::string> phases = {"GraphicsSystem::Init() : OpenGL : ",
                                             "ShaderManager::PreInit() : ",
                                             "TextureManager::PreInit() : ",
                                             "GraphicsSystem::Init() : Default Primitive : ",
                                             "GraphicsSystem::Init() : Splash : ",
                                             "TextureManager::Init() : ",
                                             "ShaderManager::Init() : ",
                                             "GraphicsSystem::Init() : Model : ",
                                             "GraphicsSystem::Init() : TOTAL : ",
                                             "[Engine] Hardware Threads Supported : ",
                                             "Exiting Game Engine"};
    // Each search starts just past the end of the phase found before, so a phase printed only
    // ahead of its predecessor counts as missing and fails the test.
    size_t at = 0;
    for (const std::string& phase : phases) {
        size_t found = output.find(phase, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << phase << "\n"
                                            << output;
        at = found + phase.size();
    }

    int linked = 0;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_FALSE(IsErrorLine(line)) << line;
        // rfind from position 0 can only match at the very start, so this adds one for each line
        // that begins with the prefix and nothing for one that merely contains it.
        linked += line.rfind("[Graphics][Shader] Shader Program Link Success! ID : ", 0) == 0;
    }
    EXPECT_EQ(linked, 10) << "the ten built-in programs";
    EXPECT_FALSE(std::filesystem::exists(run.GameDir() / "temp" / "engine.log"))
        << "no assertion report";
}

} // namespace
} // namespace Vessin
