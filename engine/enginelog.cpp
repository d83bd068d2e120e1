/*
 * Each append makes the folders on the path and then opens the file to append, creating it when
 * absent. A failure is reported once, with its reason, until a write succeeds again. With the
 * StandardError fallback the line itself also goes to standard error.
 */
#include "engine/enginelog.h"

#include "engine/files/gamefolder.h"
#include "engine/files/regularfile.h"

#include <fcntl.h>
#include <iostream>
#include <utility>

namespace Vessin {

EngineLog::EngineLog(std::string fileName, Fallback fallback)
    : mFileName(std::move(fileName)), mFallback(fallback)
{
}

bool EngineLog::Write(const std::string& line, std::string& error) const
{
    // The folder part is everything before the last slash, so "temp/engine.log" gives "temp". A
    // name without a slash needs no folders made. A non-empty result from MakeFolders names what
    // stands in the way.
    const std::size_t slash = mFileName.rfind('/');
    if (slash != std::string::npos) {
        const std::string blocked = GameFolder::MakeFolders(mFileName.substr(0, slash));
        if (!blocked.empty()) {
            error = blocked + " is not a folder";
            return false;
        }
    }
    RegularFile file;
    // O_APPEND puts each write at the file's end, so separate writes never overwrite each other.
    // The line counts as written only when the open and the whole write both succeed.
    return file.Open(mFileName, O_WRONLY | O_APPEND | O_CREAT, error) ==
               RegularFile::Result::Opened &&
           file.WriteAll(line, error);
}

void EngineLog::Append(const std::string& line)
{
    std::string error;
    if (Write(line, error)) {
        mRefusalReported = false;
        return;
    }
    const bool toStandardError = mFallback == Fallback::StandardError;
    // exchange returns the old flag and sets it, so only the first failure after a success prints
    // the reason.
    if (!std::exchange(mRefusalReported, true))
        std::cerr << "[Engine][Log] " << mFileName << ": " << error
                  << (toStandardError ? "; its lines go to the standard error stream."
                                      : "; its lines are not written.")
                  << std::endl;
    if (toStandardError)
        std::cerr << line << std::flush;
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
