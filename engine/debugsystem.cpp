#include "engine/debugsystem.h"

#include "engine/profilescope.h"

#include <utility>

namespace Vessin {

DebugSystem::DebugSystem() : mErrorEcho(mErrorEchoBuffer), mMessageEcho(mMessageEchoBuffer) {}

void DebugSystem::Update(float)
{
    ProfileScope scope("Debug & Log System");
    DrainCapture(mMessageCapture, mMessageEcho, ELOG::MESSAGE);
    DrainCapture(mErrorCapture, mErrorEcho, ELOG::ERROR);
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
        auto kept = Lua::ScriptBudget::Charge::TryTake(sizeof(LogEntry) + line.size());
        if (kept.Bytes() == 0)
            continue;
        mEngineLog.push_back(LogEntry{level, std::move(line), std::move(kept)});
        mEngineLogChanged = true;
    }
}

void DebugSystem::Log(ELOG level, const std::string& text)
{
    auto kept = Lua::ScriptBudget::Charge::Take(sizeof(LogEntry) + text.size(), "Debug.Log");
    mScriptLog.push_back(LogEntry{level, text, std::move(kept)});
    mScriptLogChanged = true;
}

void DebugSystem::Log(const std::string& text)
{
    Log(ELOG::MESSAGE, text);
}

void DebugSystem::ClearLog()
{
    mScriptLog.clear();
}

} // namespace Vessin
