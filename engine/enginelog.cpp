#include "engine/enginelog.h"

#include "engine/files/regularfile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <unistd.h>
#include <utility>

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

namespace {

// Opens the log for appending to whatever stands at the path: a file, a terminal, /dev/stdout, a
// named pipe with a reader. Non-blocking, so that a named pipe without a reader fails at once
// instead of waiting for one; the writes then block as on any output. -1 with errno on failure.
int OpenLog(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC |
                                          O_NOCTTY, 0666);
    if (fd >= 0)
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Why a log that exists could not be opened, when it is something other than a regular file;
// empty otherwise (a missing folder, no permission: the line is dropped silently).
std::string Refusal(const std::string& path, int reason)
{
    if (reason == ENXIO)
        return "is a named pipe without a reader";
    return NotARegularFile(path);
}

} // namespace

void EngineLog::Append(const std::string& line)
{
    CreateFolder();
    const int fd = OpenLog(mFileName);
    if (fd < 0) {
        const std::string refusal = Refusal(mFileName, errno);
        if (!refusal.empty() && !std::exchange(mRefusalReported, true))
            std::cerr << "[Engine][Log] " << mFileName << " " << refusal
                      << "; its lines are not written." << std::endl;
        return;
    }
    mRefusalReported = false;
    WriteAllTo(fd, line);
    close(fd);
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
