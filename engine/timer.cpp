/*
 * Start, Stop and Reset only set flags and the time; Update alone advances it.
 */
#include "engine/timer.h"

namespace Vessin {

void Timer::Start()
{
    done = false;
    running = true;
}

void Timer::Stop()
{
    running = false;
}

void Timer::Reset()
{
    currTime = 0.0f;
    done = false;
}

void Timer::Reset(float newDuration)
{
    duration = newDuration;
    Reset();
}

float Timer::Update(float dt)
{
    if (done || !running)
        return currTime;
    // The update that finds the duration reached adds no dt: duration 1 with dt 0.4 gives 0.4,
    // 0.8, 1.2, then done at 1.2.
    if (currTime >= duration && duration != 0.0f) {
        done = true;
        return currTime;
    }
    currTime += dt;
    return currTime;
}

} // namespace Vessin
