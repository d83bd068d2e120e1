#pragma once

namespace Vessin {

// Times a span in milliseconds for the start-up load-time messages.
class ScopeTimer {
public:
    using Callback = void (*)(float elapsedMs);

    ScopeTimer(float* target, Callback callback);

    void Start();
    // Stores the elapsed milliseconds in the target and hands them to the callback (either may be null).
    void Stop();

private:
    double mStartTicks = 0.0;
    float* mTarget;
    Callback mCallback;
};

} // namespace Vessin
