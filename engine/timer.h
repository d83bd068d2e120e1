#pragma once

namespace Vessin {

// A stopwatch with an optional duration that a script advances with its own dt. A duration of 0
// runs as a plain stopwatch and is never done.
class Timer {
public:
    Timer() = default;
    explicit Timer(float duration) : duration(duration) {}

    // Clears done and runs.
    void Start();
    void Stop();
    // Rewinds to 0 and clears done; running is kept.
    void Reset();
    void Reset(float newDuration);
    // Adds dt while running; done is set by the first update that finds the duration reached.
    // Returns the current time.
    float Update(float dt);

    float GetCurrTime() const { return currTime; }
    float GetDuration() const { return duration; }
    // Negative once the duration has passed.
    float GetTimeLeft() const { return duration - currTime; }
    bool Done() const { return done; }
    bool Running() const { return running; }

    float currTime = 0.0f;
    float duration = 0.0f;
    bool done = false;
    bool running = false;
};

} // namespace Vessin
