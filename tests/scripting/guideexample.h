// A fixture for the example games of the game maker's guide (docs/<example>), run in an engine on
// the fake platform; the parameter is the number of steps every pass of the frame loop takes, so
// that each test runs with one step per pass and with many.
#pragma once
#include "engine/enginefixture.h"
#include "objects/scenetestfolder.h"

#include "engine/timesystem.h"

#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace Vessin {

class GuideExampleTest : public EngineFixture, public ::testing::WithParamInterface<int> {
protected:
    // Copies the example's files into a fresh working folder; the test may add to them before
    // StartExample.
    void CopyExample(const std::string& example)
    {
        folder = std::make_unique<SceneTestFolder>();
        std::filesystem::copy(std::filesystem::path(VESSIN_SOURCE_DIR) / "docs" / example,
                              folder->Path(), std::filesystem::copy_options::recursive);
    }

    // Starts the engine on the folder; the first pass loads the start scene and starts its
    // scripts.
    void StartExample()
    {
        ::testing::internal::CaptureStdout();
        EngineFixture::SetUp();
        Pass();
    }

    void TearDown() override
    {
        EngineFixture::TearDown();
        const std::string output = ::testing::internal::GetCapturedStdout();
        for (const char* report : {"SCRIPT:", "[Lua Script]", "[Serialization]"})
            EXPECT_EQ(output.find(report), std::string::npos) << output;
        // The failures' own messages went to the captured output too.
        if (HasFailure())
            std::cout << output;
        folder.reset();
    }

    // One pass of the frame loop that takes the test's number of steps.
    void Pass()
    {
        engine->mAccumulator = 0.0f;
        const float seconds = (static_cast<float>(GetParam()) + 0.5f) * Engine::kFixedStep;
        engine->mTimeSystem->mMeasuredSeconds = seconds;
        engine->mTimeSystem->mFrameSeconds = seconds;
        engine->RunPass();
    }

    // Passes until at least the given time has been simulated.
    void RunFor(float seconds)
    {
        const int steps = static_cast<int>(std::ceil(seconds / Engine::kFixedStep));
        for (int done = 0; done < steps; done += GetParam())
            Pass();
    }

    std::unique_ptr<SceneTestFolder> folder;
};

// Names the instances of a guide test by their steps per pass.
inline std::string StepsPerPassName(const ::testing::TestParamInfo<int>& info)
{
    return std::to_string(info.param) + "Steps";
}

} // namespace Vessin
