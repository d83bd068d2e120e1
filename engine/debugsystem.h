#pragma once
#include "engine/isystem.h"
#include "engine/logtail.h"

#include <cstddef>
#include <ostream>
#include <sstream>
#include <string_view>

namespace Vessin {

// The script log that Lua writes and an engine log fed from two capture streams.
class DebugSystem : public ISystem {
public:
    DebugSystem();
    void Update(float dt) override;

    // Both logs keep their latest lines only (LogTail), so logging never fails.
    void Log(ELOG level, std::string_view text);
    void Log(std::string_view text);
    void ClearLog();
    // What its script log can come to hold: a separate one made by a script is charged that much
    // to the script memory limit (see Lua::KeepsBytes). The engine log is fed by the engine only.
    std::size_t KeptBytes() const { return LogTail::kMaxBytes; }

    bool mScriptLogChanged = false;
    bool mEngineLogChanged = false;
    LogTail mEngineLog;
    std::stringstream mMessageCapture;
    std::stringstream mErrorCapture;
    std::streambuf* mMessageEchoBuffer = nullptr;
    std::streambuf* mErrorEchoBuffer = nullptr;
    std::ostream mErrorEcho;
    std::ostream mMessageEcho;
    LogTail mScriptLog;

private:
    void DrainCapture(std::stringstream& capture, std::ostream& echo, ELOG level);
};

} // namespace Vessin
