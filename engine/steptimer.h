#pragma once
#include "engine/scopetimer.h"

#include <string>

namespace Vessin {

// Times one named start-up step from construction; Report prints "<label><ms><unit>" on a line
// of its own. A step that is never reported prints nothing.
class StepTimer {
public:
    explicit StepTimer(std::string label, std::string unit = " ms");

    void Report();

private:
    float mElapsedMs = 0.0f;
    ScopeTimer mTimer;
    std::string mLabel;
    std::string mUnit;
};

} // namespace Vessin
