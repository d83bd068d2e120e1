#pragma once
#include "engine/math/vector2d.h"

namespace Vessin {

// A value that a script moves at a constant speed from start toward end with its own dt; t is the
// fraction of the way. The value is not clamped at the end: the last step may carry it past.
// Instances: float and Math::Vector2D.
template <typename V> class Lerp_Timer {
public:
    Lerp_Timer() = default;
    Lerp_Timer(const V& start, const V& end, float speed)
        : start(start), end(end), value(start), speed(speed)
    {
    }

    // Clears done and runs.
    void Start()
    {
        done = false;
        running = true;
    }
    void Stop() { running = false; }
    // Back to the start; running is kept.
    void Reset()
    {
        value = start;
        t = 0.0f;
        done = false;
    }
    // Steps toward the end while running; done is set by the first update that finds the end
    // reached. Returns the value.
    V Update(float dt);

    float GetSpeed() const { return speed; }
    void SetSpeed(float s) { speed = s; }
    V GetValue() const { return value; }
    // Jumps to v and starts over from there.
    void SetValue(const V& v)
    {
        value = v;
        start = v;
        t = 0.0f;
    }
    V GetEnd() const { return end; }
    // Heads for v from the current value.
    void SetEnd(const V& v)
    {
        start = value;
        end = v;
        t = 0.0f;
    }
    bool Done() const { return done; }
    bool Running() const { return running; }

    V start{};
    V end{};
    V value{};
    float speed = 0.0f;
    float t = 0.0f;
    bool done = false;
    bool running = false;
};

template <> inline float Lerp_Timer<float>::Update(float dt)
{
    if (done || !running)
        return value;
    if (t >= 1.0f) {
        done = true;
        return value;
    }
    const float step = dt * speed;
    const float span = end - start;
    value += step;
    // No way to go and no step taken: the start is the end, and 0 / 0 would leave t NaN for good.
    if (span == 0.0f && step == 0.0f)
        t = 1.0f;
    else
        t += step / span;
    return value;
}

template <> inline Math::Vector2D Lerp_Timer<Math::Vector2D>::Update(float dt)
{
    if (done || !running)
        return value;
    if (t >= 1.0f) {
        done = true;
        return value;
    }
    const Math::Vector2D span = end - start;
    const float step = dt * speed;
    value = value + span.GetNormalized() * step;
    const float length = span.GetLength();
    // No way to go and no step taken: the start is the end, and 0 / 0 would leave t NaN for good.
    if (length == 0.0f && step == 0.0f)
        t = 1.0f;
    else
        t += step / length;
    return value;
}

} // namespace Vessin
