// A fixture for the example games of the game maker's guide (docs/<example>), run in an engine on
// the fake platform; the parameter is the number of steps every pass of the frame loop takes, so
// that each test runs with one step per pass and with many.
#pragma once
#include "engine/enginefixture.h"
#include "objects/scenetestfolder.h"

#include "engine/timesystem.h"
#include "scripting/lua/luastate.h"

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

    // Puts the mouse pointer over a point of the UI canvas ((0, 0) in its middle, y up), which
    // the fake window shows whole (a 16:9 one, so without bands).
    void PointAtCanvas(float x, float y)
    {
        const float width = static_cast<float>(engine->mApplicationSystem->width);
        const float height = static_cast<float>(engine->mApplicationSystem->height);
        ASSERT_FLOAT_EQ(width * 9.0f, height * 16.0f) << "the fake screen is 16:9";
        platform.cursorX = static_cast<int>(std::lround((x + 640.0f) * width / 1280.0f));
        platform.cursorY = static_cast<int>(std::lround(height - (y + 360.0f) * height / 720.0f));
    }

    // A Lua expression's value as tostring gives it, evaluated in the global environment.
    static std::string Evaluate(const std::string& expression)
    {
        Lua::LuaState& lua = Lua::LuaState::Global();
        EXPECT_TRUE(lua.RunString("GuideProbe = tostring(" + expression + ")").Valid())
            << expression;
        lua_State* L = lua.Handle();
        lua_getglobal(L, "GuideProbe");
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return text;
    }

    std::unique_ptr<SceneTestFolder> folder;
};

// Names the instances of a guide test by their steps per pass.
inline std::string StepsPerPassName(const ::testing::TestParamInfo<int>& info)
{
    return std::to_string(info.param) + "Steps";
}

} // namespace Vessin
