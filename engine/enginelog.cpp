#include "engine/enginelog.h"

#include "engine/files/regularfile.h"

#include <filesystem>
#include <iostream>
#include <system_error>

namespace Vessin {

EngineLog::EngineLog(std::string fileName) : mFileName(std::move(fileName)) {}

void EngineLog::CreateFolder() const
{
    std::filesystem::path folder = std::filesystem::path(mFileName).parent_path();
    if (folder.empty())
        return;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
}

void EngineLog::Append(const std::string& line)
{
    CreateFolder();
    RegularFile file;
    std::string error;
    const RegularFile::Result opened = file.Open(mFileName, RegularFile::Mode::Append, error);
    if (opened == RegularFile::Result::NotRegular && !mRefusalReported) {
        mRefusalReported = true;
        std::cerr << "[Engine][Log] " << mFileName << " " << error
                  << "; its lines are not written." << std::endl;
    }
    if (opened != RegularFile::Result::Opened)
        return;
    mRefusalReported = false;
    file.WriteAll(line, error);
}

void EngineLog::WriteLine(const std::wstring& text)
{
    std::string narrow;
    narrow.reserve(text.size() + 1);
    for (wchar_t c : text)
        narrow.push_back(c >= 0 && c < 256 ? static_cast<char>(c) : '?');
    Append(narrow + '\n');
}

void EngineLog::AppendLine(const std::string& text)
{
    Append(text + '\n');
}

} // namespace Vessin
