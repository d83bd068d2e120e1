#include "engine/enginelog.h"

#include "engine/files/gamefolder.h"
#include "engine/files/regularfile.h"

#include <fcntl.h>
#include <iostream>
#include <utility>

namespace Vessin {

EngineLog::EngineLog(std::string fileName) : mFileName(std::move(fileName)) {}

void EngineLog::Append(const std::string& line)
{
    const std::size_t slash = mFileName.rfind('/');
    if (slash != std::string::npos)
        GameFolder::MakeFolders(mFileName.substr(0, slash));
    RegularFile file;
    std::string error;
    switch (file.Open(mFileName, O_WRONLY | O_APPEND | O_CREAT, error)) {
    case RegularFile::Result::Opened:
        mRefusalReported = false;
        file.WriteAll(line, error);
        return;
    case RegularFile::Result::Outside:
    case RegularFile::Result::NotRegular:
        if (!std::exchange(mRefusalReported, true))
            std::cerr << "[Engine][Log] " << mFileName << ": " << error
                      << "; its lines are not written." << std::endl;
        return;
    case RegularFile::Result::Failed:
        return;
    }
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
