/*
 * Starts a ScopeTimer bound to mElapsedMs on construction; Report stops it and prints the label,
 * milliseconds and unit.
 */
#include "engine/steptimer.h"

#include <iostream>

namespace Vessin {

StepTimer::StepTimer(std::string label, std::string unit)
    : mTimer(&mElapsedMs, nullptr), mLabel(std::move(label)), mUnit(std::move(unit))
{
    mTimer.Start();
}

void StepTimer::Report()
{
    mTimer.Stop();
    std::cout << mLabel << mElapsedMs << mUnit << std::endl;
}

} // namespace Vessin
