#pragma once
#include "engine/applicationsystem.h"
#include "engine/engine.h"
#include "platform/fakeplatform.h"
#include "platform/performancecounter.h"

#include <gtest/gtest.h>

#include <memory>

namespace Vessin {

// An engine built and initialised as the program does, on the fake platform, without running.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        PerformanceCounter::SetSource(&platform);
        engine = std::make_unique<Engine>(platform, commandLine);
        gEngine = engine.get();
        engine->mApplicationSystem = new ApplicationSystem(platform, commandLine);
        engine->Init();
    }

    void TearDown() override
    {
        engine->Shutdown();
        engine.reset();
        gEngine = nullptr;
        PerformanceCounter::SetSource(nullptr);
    }

    // Swaps one of the engine's systems for another object, in its pointer and in the system list.
    template <class System, class Replacement> void Replace(System*& slot, Replacement* replacement)
    {
        for (ISystem*& listed : engine->mSystems)
            if (listed == slot)
                listed = replacement;
        delete slot;
        slot = replacement;
    }

    FakePlatform platform;
    std::vector<std::string> commandLine;
    std::unique_ptr<Engine> engine;
};

} // namespace Vessin
