/*
 * Takes a counter reading when constructed and another when destroyed, and records their
 * difference under the scope's name.
 */
#include "engine/profilescope.h"

#include "engine/engine.h"
#include "engine/profilersystem.h"
#include "platform/performancecounter.h"

namespace Vessin {

ProfileScope::ProfileScope(std::string name)
    : mStart(PerformanceCounter::Query()), mName(std::move(name))
{
}

ProfileScope::~ProfileScope()
{
    mEnd = PerformanceCounter::Query();
    // With no engine or profiler yet, the sample is dropped.
    if (gEngine && gEngine->mProfilerSystem)
        gEngine->mProfilerSystem->Record(mName, mEnd - mStart);
}

} // namespace Vessin
