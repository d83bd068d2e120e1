#pragma once
#include <string>

namespace Vessin {

// Writes "File:\n<file>\nLine Number:\n<line>\nMessage:\n<message>\n" to the engine log
// (standard error when there is no engine) and returns; execution goes on.
void AssertReport(const std::string& file, int line, const std::string& message);

// The report's text, as written.
std::wstring AssertReportText(const std::string& file, int line, const std::string& message);

} // namespace Vessin
