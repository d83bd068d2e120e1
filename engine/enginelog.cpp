#include "engine/enginelog.h"

#include <filesystem>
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

void EngineLog::WriteLine(const std::wstring& text)
{
    if (!mWide.is_open()) {
        CreateFolder();
        mWide.open(mFileName, std::ios::out | std::ios::app);
    }
    mWide << text << L'\n' << std::flush;
    mWide.close();
    mWide.clear();
}

void EngineLog::AppendLine(const std::string& text)
{
    CreateFolder();
    mNarrow.open(mFileName, std::ios::out | std::ios::app);
    if (mNarrow.is_open())
        mNarrow << text << '\n';
    mNarrow.close();
    mNarrow.clear();
}

} // namespace Vessin
