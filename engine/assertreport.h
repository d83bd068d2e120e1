#pragma once
#include "engine/assertsites.h"

#include <functional>
#include <string>

namespace Vessin {

// Receives every report; the engine installs one that writes to its log.
using AssertHandler =
    std::function<void(const std::string& file, int line, const std::string& message)>;

// Hands the report to the installed handler and returns; execution goes on. The default handler
// writes "File:\n<file>\nLine Number:\n<line>\nMessage:\n<message>\n" to standard error.
void AssertReport(const std::string& file, int line, const std::string& message);
void AssertReport(const AssertSite& site, const std::string& message);

// Installs the handler; an empty one restores the default.
void SetAssertHandler(AssertHandler handler);

// The report's text, as written.
std::wstring AssertReportText(const std::string& file, int line, const std::string& message);

} // namespace Vessin
