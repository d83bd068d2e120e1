#pragma once
#include "engine/isystem.h"
#include "scripting/lua/scriptbudget.h"

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace Vessin {

enum class ELOG : int { ERROR = 1, WARNING = 2, MESSAGE = 3 };

struct LogEntry {
    ELOG level;
    std::string text;
    Lua::ScriptBudget::Charge kept;
};

// The script log that Lua writes and an engine log fed from two capture streams.
class DebugSystem : public ISystem {
public:
    DebugSystem();
    void Update(float dt) override;

    // A line a script logs is charged to the script budget: past it, Log throws and keeps nothing.
    void Log(ELOG level, const std::string& text);
    void Log(const std::string& text);
    void ClearLog();

    bool mScriptLogChanged = false;
    bool mEngineLogChanged = false;
    // Lines that no longer fit the script budget (messages that scripts provoke, repeated) are
    // echoed but not kept.
    std::vector<LogEntry> mEngineLog;
    std::stringstream mMessageCapture;
    std::stringstream mErrorCapture;
    std::streambuf* mMessageEchoBuffer = nullptr;
    std::streambuf* mErrorEchoBuffer = nullptr;
    std::ostream mErrorEcho;
    std::ostream mMessageEcho;
    std::vector<LogEntry> mScriptLog;

private:
    void DrainCapture(std::stringstream& capture, std::ostream& echo, ELOG level);
};

} // namespace Vessin
