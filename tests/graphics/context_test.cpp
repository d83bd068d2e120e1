/*
 * Tests start-up on a fake platform in a copied game folder. When no GL context can be created,
 * the start fails and is reported on stderr and in the engine log. When a context exists but GLEW
 * cannot load its entry points, the engine starts with neither GL nor a GUI host. It still runs a
 * pass, swapping once, and shuts down with exit code 0.
 */
#include "support/graphicsfixture.h"

#include "engine/timesystem.h"
#include "platform/fakeplatform.h"
#include "platform/performancecounter.h"

#include <fstream>
#include <sstream>

namespace Vessin {
namespace {

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class FakeContextTest : public testing::Test {
protected:
    // Timing comes from the fake platform during the test. It is unset afterwards, so no later
    // test reads a platform that is gone.
    void SetUp() override { PerformanceCounter::SetSource(&platform); }
    void TearDown() override { PerformanceCounter::SetSource(nullptr); }

    GameFolderCopy folder;
    FakePlatform platform;
};

TEST_F(FakeContextTest, NoContextEndsTheStartWithAReport)
{
    platform.canCreateContext = false;
    testing::internal::CaptureStderr();
    const int exitCode = EngineMain(platform, {});
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_NE(exitCode, 0);
    EXPECT_NE(errors.find("No OpenGL context could be created"), std::string::npos) << errors;
    const std::string log = ReadFile(folder.Path("temp/engine.log"));
    // The log entry gives the reporting source, its line and the message, each on its own line.
    EXPECT_NE(log.find("graphicssystem\nLine Number:\n58\nMessage:\nInitialize Open GL Failed!"),
              std::string::npos)
        << log;
}

// A context whose GL entry points cannot be loaded: reported, and nothing is drawn or called.
TEST_F(FakeContextTest, ContextWithoutGLRunsWithoutDrawing)
{
    Engine engine(platform, {});
    gEngine = &engine;
    engine.mApplicationSystem = new ApplicationSystem(platform, {});
    testing::internal::CaptureStderr();
    engine.Init();
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(engine.StartFailed());
    EXPECT_NE(errors.find("[OpenGL][ERROR] glewInit() failed to initialize"), std::string::npos)
        << errors;
    EXPECT_FALSE(engine.mGraphicsSystem->HasGL());
    EXPECT_EQ(engine.mGuiHost, nullptr);

    // Two fixed steps of measured time give the pass time to run its updates; the pass still
    // presents exactly one frame.
    engine.mTimeSystem->mMeasuredSeconds = 2 * Engine::kFixedStep;
    engine.RunPass();
    EXPECT_EQ(platform.swaps, 1);
    EXPECT_EQ(engine.Shutdown(), 0);
    EXPECT_FALSE(platform.contextCreated);
    gEngine = nullptr;

    const std::string log = ReadFile(folder.Path("temp/engine.log"));
    EXPECT_NE(log.find("Initialize GLEW Failed!"), std::string::npos) << log;
}

} // namespace
} // namespace Vessin
