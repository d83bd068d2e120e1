#include "engine/timesystem.h"

#include "platform/performancecounter.h"

#include <iostream>

namespace Vessin {

TimeSystem::TimeSystem(Engine* engine) : mEngine(engine) {}

void TimeSystem::Init()
{
    std::cout << "[Time] Initializing Time System" << std::endl;
    mFrequency = PerformanceCounter::Frequency();
}

void TimeSystem::Shutdown()
{
    std::cout << "[Time] Shutdown Time System" << std::endl;
}

void TimeSystem::BeginPass(uint64_t counter)
{
    mStartCounter = counter;
    ++mFrameCount;
    mDeltaTime = mMeasuredSeconds;
    mTimeElapsed += mMeasuredSeconds;
}

void TimeSystem::EndPass(uint64_t counter)
{
    mEndCounter = counter;
    mTicks = mEndCounter - mStartCounter;
    // A zero frequency (no Init yet) measures nothing rather than dividing by zero.
    mMeasuredSeconds =
        mFrequency ? static_cast<float>(mTicks) / static_cast<float>(mFrequency) : 0.0f;
    mFrameSeconds = mMeasuredSeconds;
}

} // namespace Vessin
