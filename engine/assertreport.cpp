#include "engine/assertreport.h"

#include "engine/engine.h"

#include <iostream>

namespace Vessin {

namespace {
std::wstring Widen(const std::string& text)
{
    std::wstring wide;
    wide.reserve(text.size());
    for (unsigned char c : text)
        wide.push_back(static_cast<wchar_t>(c));
    return wide;
}
} // namespace

std::wstring AssertReportText(const std::string& file, int line, const std::string& message)
{
    return L"File:\n" + Widen(file) + L"\nLine Number:\n" + std::to_wstring(line) +
           L"\nMessage:\n" + Widen(message) + L"\n";
}

void AssertReport(const std::string& file, int line, const std::string& message)
{
    if (gEngine) {
        gEngine->mLog.WriteLine(AssertReportText(file, line, message));
        return;
    }
    std::cerr << "File:\n"
              << file << "\nLine Number:\n"
              << line << "\nMessage:\n"
              << message << "\n"
              << std::endl;
}

} // namespace Vessin
