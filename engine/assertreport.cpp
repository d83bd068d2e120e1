/*
 * Routes every assertion report through one handler shared by the whole process. That handler
 * starts as a writer to standard error, and SetAssertHandler can replace it. The overload that
 * takes a site forwards that site's fixed file name and line. AssertReportText builds the same
 * text as wide characters, for a handler that writes it elsewhere.
 */
#include "engine/assertreport.h"

#include <iostream>

namespace Vessin {

namespace {
// Each byte becomes one wchar_t of the same value, 0 to 255, so a multi-byte UTF-8 character
// becomes several wide characters. EngineLog::WriteLine narrows them back byte for byte.
std::wstring Widen(const std::string& text)
{
    std::wstring wide;
    wide.reserve(text.size());
    for (unsigned char c : text)
        wide.push_back(static_cast<wchar_t>(c));
    return wide;
}

void ReportToStandardError(const std::string& file, int line, const std::string& message)
{
    std::cerr << "File:\n"
              << file << "\nLine Number:\n"
              << line << "\nMessage:\n"
              << message << "\n"
              << std::endl;
}

AssertHandler& InstalledHandler()
{
    // The function-local static is built on the first report or the first SetAssertHandler,
    // whichever comes first.
    static AssertHandler handler = ReportToStandardError;
    return handler;
}
} // namespace

std::wstring AssertReportText(const std::string& file, int line, const std::string& message)
{
    return L"File:\n" + Widen(file) + L"\nLine Number:\n" + std::to_wstring(line) +
           L"\nMessage:\n" + Widen(message) + L"\n";
}

void AssertReport(const std::string& file, int line, const std::string& message)
{
    InstalledHandler()(file, line, message);
}

void AssertReport(const AssertSite& site, const std::string& message)
{
    AssertReport(site.file, site.line, message);
}

void SetAssertHandler(AssertHandler handler)
{
    // Passing an empty handler puts the standard-error writer back, so a report always has
    // somewhere to go.
    InstalledHandler() = handler ? std::move(handler) : AssertHandler(ReportToStandardError);
}

} // namespace Vessin
