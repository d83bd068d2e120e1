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
    if (++mFrameCount == 1) {
        mFirstCounter = counter;
        mStepCounter = counter;
    }
    mTimeElapsed = Seconds(counter - mFirstCounter);
}

void TimeSystem::StepPass()
{
    mDeltaTime = Seconds(mStartCounter - mStepCounter);
    mStepCounter = mStartCounter;
}

float TimeSystem::Seconds(uint64_t ticks) const
{
    // A zero frequency (no Init yet) measures nothing rather than dividing by zero.
    return mFrequency
               ? static_cast<float>(static_cast<double>(ticks) / static_cast<double>(mFrequency))
               : 0.0f;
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
