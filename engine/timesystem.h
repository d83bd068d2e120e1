#pragma once
#include "engine/isystem.h"

#include <cstdint>

namespace Vessin {

class Engine;

// The frame clock: the counter readings the frame loop takes at the start and end of a pass.
class TimeSystem : public ISystem {
public:
    explicit TimeSystem(Engine* engine);
    void Init() override;
    void Shutdown() override;

    float GetDeltaTime() const { return mDeltaTime; }
    float GetTimeElapsed() const { return mTimeElapsed; }

    // Start of a pass: counts it and takes in the previous pass's measured seconds.
    void BeginPass(uint64_t counter);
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
    Engine* mEngine;
};

} // namespace Vessin
