#pragma once
#include "engine/isystem.h"

#include <cstdint>

namespace Vessin {

class Engine;

// The frame clock: the counter readings the frame loop takes at the start and end of a pass. The
// times scripts read come from the counter readings themselves, not from a sum of pass durations:
// a pass that takes no step returns at once, and thousands of those would be lost to rounding or
// stand in for the frame time.
class TimeSystem : public ISystem {
public:
    explicit TimeSystem(Engine* engine);
    void Init() override;
    void Shutdown() override;

    float GetDeltaTime() const { return mDeltaTime; }
    float GetTimeElapsed() const { return mTimeElapsed; }

    // Start of a pass: counts it; the elapsed time becomes the real time since the first pass
    // began.
    void BeginPass(uint64_t counter);
    // The pass begun last takes a step: the delta becomes the real time since the previous pass
    // that took one began (since the first pass, for the first).
    void StepPass();
    // End of a pass: measures it.
    void EndPass(uint64_t counter);

    uint64_t mFrameCount = 0;
    float mDeltaTime = 0.0f;
    float mTimeElapsed = 0.0f;
    float mFrameSeconds = 0.0f;
    uint64_t mStartCounter = 0;
    uint64_t mEndCounter = 0;
    uint64_t mFrequency = 0;
    uint64_t mTicks = 0;
    float mMeasuredSeconds = 0.0f;

private:
    float Seconds(uint64_t ticks) const;

    Engine* mEngine;
    uint64_t mFirstCounter = 0;
    uint64_t mStepCounter = 0;
};

} // namespace Vessin
