#pragma once
#include <string>

namespace Vessin {

// Appends lines to one log file, opening and closing it for every write. Whatever opens is written
// to: a file, a terminal, /dev/stdout, a named pipe with a reader. A log that cannot be opened
// drops the line; one that exists and cannot be opened (a folder, a named pipe without a reader,
// which is never waited on) is reported once, with the path, and its lines are dropped until it
// opens again.
class EngineLog {
public:
    EngineLog() = default;
    explicit EngineLog(std::string fileName);

    // Appends the wide text and a newline; each character is written as the byte it holds (the
    // reports widen their text byte by byte).
    void WriteLine(const std::wstring& text);
    // Appends the narrow text and a newline.
    void AppendLine(const std::string& text);

    const std::string& GetFileName() const { return mFileName; }
    void SetFileName(const std::string& fileName) { mFileName = fileName; }

private:
    void CreateFolder() const;
    void Append(const std::string& line);

    std::string mFileName;
    bool mRefusalReported = false;
};

} // namespace Vessin
