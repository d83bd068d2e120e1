/*
 * Each Update moves the text waiting in the two capture streams into the engine log, echoing each
 * whole line to its echo stream. Log and ClearLog touch only the script log. The changed flags are
 * only set here, never cleared.
 */
#include "engine/debugsystem.h"

#include "engine/profilescope.h"

#include <string>

namespace Vessin {

// The echo streams start over null buffers, so writing to them does nothing until a buffer is set.
DebugSystem::DebugSystem() : mErrorEcho(mErrorEchoBuffer), mMessageEcho(mMessageEchoBuffer) {}

void DebugSystem::Update(float)
{
    ProfileScope scope("Debug & Log System");
    DrainCapture(mMessageCapture, mMessageEcho, ELOG::MESSAGE);
    DrainCapture(mErrorCapture, mErrorEcho, ELOG::ERROR);
    // This resets the eof and fail flags that getline left; without it, every later drain would
    // read nothing.
    mMessageCapture.clear();
    mErrorCapture.clear();
}

void DebugSystem::DrainCapture(std::stringstream& capture, std::ostream& echo, ELOG level)
{
    std::string line;
    while (std::getline(capture, line)) {
        // A last piece without its newline is read and dropped.
        if (capture.eof())
            break;
        echo << line << std::endl;
        mEngineLog.Append(level, line);
        mEngineLogChanged = true;
    }
}

void DebugSystem::Log(ELOG level, std::string_view text)
{
    mScriptLog.Append(level, text);
    mScriptLogChanged = true;
}

void DebugSystem::Log(std::string_view text)
{
    Log(ELOG::MESSAGE, text);
}

void DebugSystem::ClearLog()
{
    mScriptLog.Clear();
}

} // namespace Vessin
